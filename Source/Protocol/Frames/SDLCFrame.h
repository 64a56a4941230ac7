#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Protocol/AlertCategory.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/LogType.h"
#include "Utility/ByteSequence.h"

// The decoded kind of a frame. Values above TEST are "UNKNOWN" in every text.
enum class FrameType : std::int32_t {
    INVALID = 0,
    INFO = 1,
    RR = 2,
    RNR = 3,
    SREJ = 4,
    REJ = 5,
    UI = 6,
    RIM = 7,
    SIM = 8,
    DM = 9,
    SABM = 10,
    RD = 11,
    DISC = 12,
    UA = 13,
    SNRM = 14,
    SNRME = 15,
    FRMR = 16,
    XID = 17,
    TEST = 18,
};

// How a frame fared. Statuses 1 to 3 come only from trace records.
enum class FrameStatus : std::int32_t {
    InvalidFrame = 0,
    TransmitError = 1,
    HardwareFailure = 2,
    ReceiveTimeout = 3,
    Ok = 4,
};

enum class FrameDirection : std::int32_t {
    Received = 0,
    Transmitted = 1,
    None = 2,
};

// Short name ("RR", "INFO", "INVALID" for SREJ) and long name ("Receive Ready"); "UNKNOWN"
// outside the table.
const char* frameTypeShortName(FrameType type);
const char* frameTypeLongName(FrameType type);

// One SDLC/HDLC frame in normal response mode, modulo 8: address, control, optional I-field and
// the 16-bit FCS. Flags and bit stuffing belong to the adapter.
class SDLCFrame {
public:
    static constexpr std::size_t kMaxInfoFieldSize = 64;
    static constexpr std::size_t kMinFrameSize = 4;   // address, control, FCS
    static constexpr std::size_t kMaxFrameSize = 68;  // with a full I-field and the FCS

    // Empty frame: no bytes, status invalid, FCS unknown.
    SDLCFrame();
    // A copy is stamped with the time of copying; assignment copies the time stamp too.
    SDLCFrame(const SDLCFrame& other);
    SDLCFrame& operator=(const SDLCFrame& other);
    virtual ~SDLCFrame();

    // From fields, for sending. N(R) and N(S) are taken modulo 8 and kept only where the kind
    // carries them. Asking for SREJ is an internal error.
    SDLCFrame(std::uint8_t address, bool pollFinal, FrameType type, std::uint32_t nr,
              std::uint32_t ns);
    SDLCFrame(std::uint8_t address, bool pollFinal, FrameType type, std::uint32_t nr,
              std::uint32_t ns, const ByteSequence& infoField);

    // From received bytes, decoded and checked; without their FCS the FCS is computed and appended.
    // A frame that fails any check has type INVALID and status InvalidFrame.
    SDLCFrame(const ByteSequence& bytes, bool includesFcs);

    // From a trace record: bytes with their FCS, and the recorded time, status and direction.
    SDLCFrame(const ByteSequence& bytesWithFcs, const PrecisionTimestamp& timestamp,
              FrameStatus status, FrameDirection direction);

    // FRMR with the modulo-8 information field [rejected control, V(R) C/R V(S), W X Y Z].
    SDLCFrame(std::uint8_t address, bool pollFinal, std::uint8_t rejectedControl, std::uint32_t vr,
              bool commandResponse, std::uint32_t vs, bool w, bool x, bool y, bool z);

    bool getAddress(std::uint8_t& address) const;
    bool getControl(std::uint8_t& control) const;
    bool getPollFinal(bool& pollFinal) const;
    bool getFcs(std::uint16_t& fcs) const;
    // The bytes with or without the two FCS bytes, whichever way they are held.
    ByteSequence getBytes(bool withFcs) const;
    // INFO, UI and FRMR only: the bytes after address and control, without the FCS.
    // False (out untouched) for other kinds and when there are none.
    bool getInfoField(ByteSequence& infoField) const;

    std::uint32_t getNr() const { return m_nr; }
    std::uint32_t getNs() const { return m_ns; }
    FrameType getType() const { return m_type; }
    FrameDirection getDirection() const { return m_direction; }
    const PrecisionTimestamp& getTimestamp() const { return m_timestamp; }
    // Writes the status; true when it is not OK.
    bool getStatus(FrameStatus& status) const;
    FrameStatus status() const { return m_status; }
    std::int32_t getLength() const { return static_cast<std::int32_t>(m_bytes.size()); }
    bool includesFcs() const { return m_includesFcs; }

    // Rejection reasons: W control field invalid or not implemented, X I-field not permitted,
    // Y I-field too long, Z N(R) invalid (set only by the FRMR constructor).
    bool getW() const { return m_w; }
    bool getX() const { return m_x; }
    bool getY() const { return m_y; }
    bool getZ() const { return m_z; }

    bool isEmpty() const { return m_bytes.empty(); }
    bool isInfo() const { return m_type == FrameType::INFO; }
    bool isInvalid() const { return m_type == FrameType::INVALID; }
    bool isSupervisory() const;
    // RIM and above (unnumbered kinds other than UI).
    bool isUnnumbered() const;
    // INFO: both numbers match; supervisory: N(R) matches; anything else: true.
    bool hasExpectedSequence(std::uint32_t ns, std::uint32_t nr) const;
    // False only for an INFO frame whose N(S) differs.
    bool hasExpectedNs(std::uint32_t ns) const;
    // Where the frame's length lies against [minimum, maximum]. Unscoped, so that callers still
    // comparing with the numbers 0/1/2 keep working while they move to the names.
    enum LengthCheck : std::int32_t {
        LengthWithin = 0,
        LengthTooShort = 1,
        LengthTooLong = 2,
    };
    LengthCheck checkLength(std::int32_t minimum, std::int32_t maximum) const;
    // Empties the frame before an adapter fills it; the time stamp is kept.
    void clearFields();

    // "RR; N(R)=3", "INFO; N(S)=1; N(R)=2", "UA".
    std::string summary() const;
    // The event-log detail text, with the hex dump of the frame as on the line when asked.
    std::string describe(bool withHex) const;
    // The failure text of the status ("" when OK) and, for a failure, its alert category.
    std::string statusText(AlertCategory& category) const;
    // The event-log type of the status (83 to 88; System when OK).
    LogType statusEventType() const;
    // The trace-file form of the frame after the given prefix (" TX; " or " RX; ").
    std::string traceText(const std::string& prefix) const;

private:
    void buildFromFields(std::uint8_t address, bool pollFinal, FrameType type, std::uint32_t nr,
                         std::uint32_t ns, const ByteSequence* infoField);
    void parseReceived(const ByteSequence& bytes, bool includesFcs);
    bool parse();
    void refuse();
    std::string frmrDetail(bool shortNames) const;

    std::uint8_t m_address = 0;
    ByteSequence m_bytes;
    std::uint16_t m_fcs = 0;
    bool m_includesFcs = false;
    bool m_pollFinal = false;
    std::uint32_t m_nr = 0;
    std::uint32_t m_ns = 0;
    FrameType m_type = FrameType::INVALID;
    FrameStatus m_status = FrameStatus::InvalidFrame;
    FrameDirection m_direction = FrameDirection::None;
    bool m_fcsKnown = false;
    PrecisionTimestamp m_timestamp;
    bool m_w = false;
    bool m_x = false;
    bool m_y = false;
    bool m_z = false;
};
