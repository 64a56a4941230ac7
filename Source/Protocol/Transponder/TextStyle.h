#pragma once

// Where the texts of the twin message classes differ, as data. The transponder link, the
// instation side of the LCC link, the simulated LCC's decoders, the list builders and the
// simulated transponder each have one constant; every codec renders under one of them.
struct TextStyle {
    // The outstation-address line: "Outstation address: " or, on the instation side of the LCC
    // link, "Outstation Address: ".
    const char* outstationAddressLabel;
    // List replies and TRAFFIC DATA end their entries with an empty line; builders leave it out.
    bool closingLineEnds;
    // Builders put "\r\n\r\n" and the separator before every entry but the first; decoders put
    // the separator after every entry but the last.
    bool separatorBeforeEntry;
    // CONTROL OUTSTATIONS lists Vehicle Presence before Reset Faulty Detectors (the send order);
    // otherwise in bit order with bits 5 and 6 exchanged.
    bool sendFunctionOrder;
    // A fault of an LCC (device type 8) shows its address in hex ("0A (0AH)") instead of octal.
    bool lccAddressInHex;
    // SITE DATA: the address labels follow the D header (0 transponders, else outstations)
    // instead of always naming outstations.
    bool siteDataLabelsByHeader;
    // SITE DATA describe: " from LCC" / " from Instation" after the D header, a single line end
    // after the count and the indented "  Outstation: " / "  Transponder: " items.
    bool siteDataSimulatedForm;
    // Address-list requests: the label of an address, and of 0xFF.
    const char* addressListLabel;
    const char* allAddressesLabel;
    // A decoded ALERT ACKNOWLEDGE: byte 1 as "Transponder address: " in octal with the sequence
    // number in decimal, instead of the outstation address in decimal with the number in both.
    bool alertAcknowledgeFromTransponder;
    // SITE DATA describe: " from LCC" whatever the D header (the simulated transponder only
    // hears its LCC), instead of " from Instation" for header 0.
    bool siteDataAlwaysFromLcc;
};

inline constexpr TextStyle kTransponderLink{
    "Outstation address: ", true,  false, false, false, false, false, "Outstation address: ",
    "All Outstations: ",    false, false};

inline constexpr TextStyle kLccInstationSide{
    "Outstation Address: ", true,  false, false, true, true, false, "Outstation address: ",
    "All Outstations: ",    false, false};

inline constexpr TextStyle kSimLccDecoder{
    "Outstation address: ", false,          false, true, true, true, true,
    "Outstation: ",         "Outstation: ", true,  false};

inline constexpr TextStyle kListBuilder{
    "Outstation address: ", false, true, true, true, false, false, "Outstation address: ",
    "All Outstations: ",    false, false};

// The simulated transponder: the builders' separators and open endings, the simulated LCC's
// decoded forms, and every device address in octal.
inline constexpr TextStyle kSimTransponder{
    "Outstation address: ", false,          true,  true, false, false, true,
    "Outstation: ",         "Outstation: ", false, true};
