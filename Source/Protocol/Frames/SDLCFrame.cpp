/*
 * Builds, decodes and renders modulo-8 SDLC frames. Frames built from fields, including the FRMR
 * constructor, hold address, control and I-field without the FCS, and keep the computed FCS only
 * in m_fcs. Frames made from received or traced bytes pass through parseReceived, which always
 * stores the bytes with their two FCS bytes. It then runs parse to decode the fields and calls
 * refuse on any failed check or FCS mismatch. m_includesFcs tells getBytes, getInfoField, describe
 * and traceText whether the last two held bytes are the FCS. The name table and control-byte
 * switches map between FrameType values and bytes for both building and decoding.
 */
#include "Protocol/Frames/SDLCFrame.h"

#include "Platform/Assert.h"
#include "Utility/Checksums.h"
#include "Utility/TextHelpers.h"

namespace {

// The short and long text of one FrameType.
struct TypeNames {
    const char* shortName;
    const char* longName;
};

// Indexed by the FrameType value, so entries must stay in enum order. Entry 4 (SREJ) reads
// "INVALID", and RIM and SIM share one long name.
constexpr TypeNames kTypeNames[] = {
    {"INVALID", "Invalid"},
    {"INFO", "Information"},
    {"RR", "Receive Ready"},
    {"RNR", "Receive Not Ready"},
    {"INVALID", "Invalid"},
    {"REJ", "Reject"},
    {"UI", "Unnumbered Information"},
    {"RIM", "Request/Set Initialization Mode"},
    {"SIM", "Request/Set Initialization Mode"},
    {"DM", "Disconnect Mode"},
    {"SABM", "Set Asynchronous Balanced Mode"},
    {"RD", "(Request) Disconnect"},
    {"DISC", "Disconnect"},
    {"UA", "Unnumbered Acknowledgement"},
    {"SNRM", "Set Normal Response Mode"},
    {"SNRME", "Set Normal Response Mode Extended"},
    {"FRMR", "Frame Reject"},
    {"XID", "Exchange ID"},
    {"TEST", "Test"},
};

// The table has 19 entries, so type values 0 to 18 have names.
constexpr std::int32_t kTypeCount =
    static_cast<std::int32_t>(sizeof(kTypeNames) / sizeof(kTypeNames[0]));

// Returns null for a negative value or one past TEST, such as 19; callers then print "UNKNOWN".
const TypeNames* namesOf(FrameType type)
{
    const auto value = static_cast<std::int32_t>(type);
    return (value >= 0 && value < kTypeCount) ? &kTypeNames[value] : nullptr;
}

// P/F is bit 4 of the control byte in commands and responses alike.
constexpr std::uint8_t kPollFinalBit = 0x10;

// The control byte of each unnumbered kind, P/F clear. RIM/SIM and RD/DISC share their codes.
std::uint8_t unnumberedControl(FrameType type)
{
    switch (type) {
    case FrameType::UI:
        return 0x03;
    case FrameType::RIM:
    case FrameType::SIM:
        return 0x07;
    case FrameType::DM:
        return 0x0F;
    case FrameType::SABM:
        return 0x2F;
    case FrameType::RD:
    case FrameType::DISC:
        return 0x43;
    case FrameType::UA:
        return 0x63;
    case FrameType::SNRM:
        return 0x83;
    case FrameType::SNRME:
        return 0xCF;
    case FrameType::FRMR:
        return 0x87;
    case FrameType::XID:
        return 0xAF;
    case FrameType::TEST:
        return 0xE3;
    default:
        return 0x03;  // unknown kinds go out like UI
    }
}

// The unnumbered kind of a control byte with P/F masked; INVALID when not implemented.
FrameType unnumberedType(std::uint8_t control)
{
    // ~kPollFinalBit is promoted to a negative int, and the & 0xFF keeps the result to eight bits.
    // For example, 0x93 masks to 0x83 (SNRM). Codes 0x07 and 0x43 decode only as RIM and DISC,
    // never as SIM or RD.
    switch (control & ~kPollFinalBit & 0xFF) {
    case 0x03:
        return FrameType::UI;
    case 0x07:
        return FrameType::RIM;
    case 0x0F:
        return FrameType::DM;
    case 0x2F:
        return FrameType::SABM;
    case 0x43:
        return FrameType::DISC;
    case 0x63:
        return FrameType::UA;
    case 0x83:
        return FrameType::SNRM;
    case 0x87:
        return FrameType::FRMR;
    case 0xAF:
        return FrameType::XID;
    case 0xCF:
        return FrameType::SNRME;
    case 0xE3:
        return FrameType::TEST;
    default:
        return FrameType::INVALID;
    }
}

// The supervisory kind from control bits 2-3; SREJ is not implemented.
FrameType supervisoryType(std::uint8_t control)
{
    // For example, 0x29 shifted right twice is 0x0A, and its low two bits give 2, which is REJ.
    // Code 3 (SREJ) falls to INVALID.
    switch ((control >> 2) & 0x03) {
    case 0:
        return FrameType::RR;
    case 1:
        return FrameType::RNR;
    case 2:
        return FrameType::REJ;
    default:
        return FrameType::INVALID;
    }
}

// The kind of a control byte as the FRMR detail names it; 0x07 is SIM when the rejected frame was
// a command.
FrameType rejectedType(std::uint8_t control, bool response)
{
    // Bit 0 clear marks an I-frame, and low bits 01 mark a supervisory frame; anything else is
    // unnumbered.
    if ((control & 0x01) == 0)
        return FrameType::INFO;
    if ((control & 0x03) == 0x01)
        return supervisoryType(control);
    const FrameType type = unnumberedType(control);
    return (type == FrameType::RIM && !response) ? FrameType::SIM : type;
}

std::string reasonText(std::uint8_t reasons)
{
    // Reason bits 0 to 3 are W, X, Y and Z. For example, 0x05 gives "Control field invalid/not
    // implemented, I-field too long". Only the upper bits set, as in 0x20, leaves the text empty
    // and gives the "Invalid" text.
    if (reasons == 0)
        return "Unspecified rejection condition";
    static const char* const kReasons[] = {"Control field invalid/not implemented",
                                           "I-field not permitted", "I-field too long",
                                           "N(R) invalid"};
    std::string text;
    for (int bit = 0; bit < 4; ++bit) {
        if (reasons & (1u << bit))
            appendWithSeparator(text, kReasons[bit], ", ");
    }
    return text.empty() ? std::string("Invalid rejection condition specified") : text;
}

const char* shortNameOrUnknown(FrameType type)
{
    const TypeNames* names = namesOf(type);
    return names ? names->shortName : "UNKNOWN";
}

const char* longNameOrUnknown(FrameType type)
{
    const TypeNames* names = namesOf(type);
    return names ? names->longName : "UNKNOWN";
}

}  // namespace

// Public wrappers, so code outside this file gets the same "UNKNOWN" fallback.
const char* frameTypeShortName(FrameType type)
{
    return shortNameOrUnknown(type);
}

const char* frameTypeLongName(FrameType type)
{
    return longNameOrUnknown(type);
}

SDLCFrame::SDLCFrame()
{
    m_bytes.reserve(kMaxFrameSize);
}

// Every field is copied except the time stamp. That one is default-constructed, which reads the
// current local time, whereas assignment copies it.
SDLCFrame::SDLCFrame(const SDLCFrame& other)
    : m_address(other.m_address),
      m_bytes(other.m_bytes),
      m_fcs(other.m_fcs),
      m_includesFcs(other.m_includesFcs),
      m_pollFinal(other.m_pollFinal),
      m_nr(other.m_nr),
      m_ns(other.m_ns),
      m_type(other.m_type),
      m_status(other.m_status),
      m_direction(other.m_direction),
      m_fcsKnown(other.m_fcsKnown),
      m_timestamp(),
      m_w(other.m_w),
      m_x(other.m_x),
      m_y(other.m_y),
      m_z(other.m_z)
{
}

SDLCFrame& SDLCFrame::operator=(const SDLCFrame& other) = default;

SDLCFrame::~SDLCFrame() = default;

SDLCFrame::SDLCFrame(std::uint8_t address, bool pollFinal, FrameType type, std::uint32_t nr,
                     std::uint32_t ns)
{
    buildFromFields(address, pollFinal, type, nr, ns, nullptr);
}

SDLCFrame::SDLCFrame(std::uint8_t address, bool pollFinal, FrameType type, std::uint32_t nr,
                     std::uint32_t ns, const ByteSequence& infoField)
{
    buildFromFields(address, pollFinal, type, nr, ns, &infoField);
}

SDLCFrame::SDLCFrame(const ByteSequence& bytes, bool includesFcs)
{
    // Status starts as Ok so that refuse can turn it into InvalidFrame on a failed check.
    m_status = FrameStatus::Ok;
    parseReceived(bytes, includesFcs);
}

SDLCFrame::SDLCFrame(const ByteSequence& bytesWithFcs, const PrecisionTimestamp& timestamp,
                     FrameStatus status, FrameDirection direction)
    : m_timestamp(timestamp)
{
    // The recorded status is kept. Because refuse overrides only Ok, a record marked TX ERROR
    // keeps that status even if its bytes fail to decode.
    m_status = status;
    m_direction = direction;
    parseReceived(bytesWithFcs, true);
}

SDLCFrame::SDLCFrame(std::uint8_t address, bool pollFinal, std::uint8_t rejectedControl,
                     std::uint32_t vr, bool commandResponse, std::uint32_t vs, bool w, bool x,
                     bool y, bool z)
{
    m_address = address;
    m_pollFinal = pollFinal;
    m_type = FrameType::FRMR;
    // The sequence numbers are modulo 8: a V(R) of 9 is stored as 1.
    m_nr = vr & 7;
    m_ns = vs & 7;
    m_w = w;
    m_x = x;
    m_y = y;
    m_z = z;
    m_bytes.reserve(kMaxFrameSize);
    m_bytes.append(address);
    // 0x87 is the FRMR control code; P/F is ORed into bit 4.
    m_bytes.append(static_cast<std::uint8_t>(0x87 | (pollFinal ? kPollFinalBit : 0)));
    m_bytes.append(rejectedControl);
    // V(R) goes in bits 5-7, C/R in bit 4 and V(S) in bits 1-3. For example, vr 3, a response and
    // vs 5 give 0x60 | 0x10 | 0x0A = 0x7A.
    m_bytes.append(
        static_cast<std::uint8_t>((m_nr << 5) | (commandResponse ? 0x10 : 0) | (m_ns << 1)));
    // W to Z go in bits 0 to 3, the same order that reasonText reads.
    m_bytes.append(static_cast<std::uint8_t>((w ? 0x01 : 0) | (x ? 0x02 : 0) | (y ? 0x04 : 0) |
                                             (z ? 0x08 : 0)));
    // The FCS covers the five held bytes but is not appended; m_includesFcs keeps its default of
    // false.
    m_fcs = static_cast<std::uint16_t>(calculateFcsOfBytes(m_bytes));
    m_fcsKnown = true;
    m_status = FrameStatus::Ok;
}

void SDLCFrame::buildFromFields(std::uint8_t address, bool pollFinal, FrameType type,
                                std::uint32_t nr, std::uint32_t ns, const ByteSequence* infoField)
{
    const std::uint8_t pf = pollFinal ? kPollFinalBit : 0;
    // Masking keeps only modulo-8 values, so nr 10 becomes 2.
    nr &= 7;
    ns &= 7;
    std::uint8_t control = 0;
    switch (type) {
    case FrameType::INVALID:
        control = 0x00;
        break;
    case FrameType::INFO:
        // N(R) goes in bits 5-7, P/F in bit 4 and N(S) in bits 1-3, with bit 0 clear. For example,
        // nr 2, poll set and ns 1 give 0x40 | 0x10 | 0x02 = 0x52.
        control = static_cast<std::uint8_t>((nr << 5) | pf | (ns << 1));
        m_nr = nr;
        m_ns = ns;
        break;
    case FrameType::RR:
        // The supervisory code sits in bits 2-3 above the 01 marker: 0x01 is RR, 0x05 is RNR and
        // 0x09 is REJ. RR with nr 3 and no poll gives 0x61.
        control = static_cast<std::uint8_t>((nr << 5) | pf | 0x01);
        m_nr = nr;
        break;
    case FrameType::RNR:
        control = static_cast<std::uint8_t>((nr << 5) | pf | 0x05);
        m_nr = nr;
        break;
    case FrameType::REJ:
        control = static_cast<std::uint8_t>((nr << 5) | pf | 0x09);
        m_nr = nr;
        break;
    case FrameType::SREJ:
        // Never sent by this system; encoded as what was asked for rather than as another kind.
        VESK_ASSERT(type != FrameType::SREJ);
        control = static_cast<std::uint8_t>((nr << 5) | pf | 0x0D);
        m_nr = nr;
        break;
    default:
        // Unnumbered kinds carry no sequence numbers, so m_nr and m_ns keep their defaults.
        control = static_cast<std::uint8_t>(unnumberedControl(type) | pf);
        break;
    }
    m_address = address;
    // An INVALID frame reports P/F false even when it was asked for.
    m_pollFinal = type != FrameType::INVALID && pollFinal;
    m_type = type;
    m_bytes.reserve(kMaxFrameSize);
    m_bytes.append(address);
    m_bytes.append(control);
    if (infoField)
        m_bytes.append(*infoField);
    // The bytes are held without the FCS; getBytes(true) and traceText append m_fcs when needed.
    m_includesFcs = false;
    m_fcs = static_cast<std::uint16_t>(calculateFcsOfBytes(m_bytes));
    m_fcsKnown = true;
    m_status = FrameStatus::Ok;
}

void SDLCFrame::parseReceived(const ByteSequence& bytes, bool includesFcs)
{
    m_bytes = bytes;
    if (!includesFcs) {
        // The FCS is appended big-endian so that received frames always share one layout. An FCS
        // computed here necessarily passes the check below.
        m_bytes.appendWordBigEndian(static_cast<std::uint16_t>(calculateFcsOfBytes(bytes)));
    }
    m_includesFcs = true;
    m_fcsKnown = true;
    // A decoding failure skips the FCS comparison.
    if (!parse()) {
        refuse();
        return;
    }
    const std::size_t n = m_bytes.size();
    // The FCS is recomputed over everything but the last two bytes and compared with the value
    // parse read from them.
    const auto computed =
        static_cast<std::uint16_t>(calculateFcs(m_bytes.data(), m_bytes.data() + n - 2));
    if (computed != m_fcs)
        refuse();
}

void SDLCFrame::refuse()
{
    // Only an Ok status is replaced, so a failure status taken from a trace record survives.
    m_type = FrameType::INVALID;
    if (m_status == FrameStatus::Ok)
        m_status = FrameStatus::InvalidFrame;
}

bool SDLCFrame::parse()
{
    // Fields are reset first so that a frame rejected early shows address 0, no P/F and type
    // INVALID.
    m_address = 0;
    m_pollFinal = false;
    m_ns = 0;
    m_nr = 0;
    m_fcs = 0;
    m_type = FrameType::INVALID;
    const std::size_t n = m_bytes.size();
    // A frame shorter than address, control and FCS fails without setting any reason flag.
    if (n < kMinFrameSize)
        return false;

    m_address = m_bytes[0];
    const std::uint8_t control = m_bytes[1];
    // Address 0 is refused and flagged W.
    if (m_address == 0) {
        m_w = true;
        return false;
    }
    m_pollFinal = (control & kPollFinalBit) != 0;
    // The FCS is read big-endian from the last two bytes, before the length check, so an oversize
    // frame still reports it.
    m_fcs = static_cast<std::uint16_t>((m_bytes[n - 2] << 8) | m_bytes[n - 1]);
    // More than 68 bytes with the FCS means an I-field longer than 64 bytes, so the frame is
    // flagged Y.
    if (n > kMaxFrameSize) {
        m_y = true;
        return false;
    }

    // An I-frame of any length from 4 to 68 bytes is accepted. Control 0x52 decodes to N(S) 1 and
    // N(R) 2.
    if ((control & 0x01) == 0) {
        m_type = FrameType::INFO;
        m_ns = (control >> 1) & 7;
        m_nr = (control >> 5) & 7;
        return true;
    }
    if ((control & 0x03) == 0x03) {
        const FrameType type = unnumberedType(control);
        if (type == FrameType::INVALID) {
            m_w = true;
            return false;
        }
        // Only UI and FRMR may carry an I-field; any other unnumbered frame must be exactly 4
        // bytes. A UA with one extra byte is flagged X.
        if (type != FrameType::UI && type != FrameType::FRMR && n != kMinFrameSize) {
            m_x = true;
            return false;
        }
        m_type = type;
        return true;
    }
    // N(R) is stored before the supervisory code is checked, so a refused SREJ still shows it.
    m_nr = (control >> 5) & 7;
    const FrameType type = supervisoryType(control);
    if (type == FrameType::INVALID) {
        m_w = true;
        return false;
    }
    // A supervisory frame carries no I-field and must be exactly 4 bytes.
    if (n > kMinFrameSize) {
        m_x = true;
        return false;
    }
    m_type = type;
    return true;
}

bool SDLCFrame::getAddress(std::uint8_t& address) const
{
    if (m_bytes.empty())
        return false;
    address = m_address;
    return true;
}

bool SDLCFrame::getControl(std::uint8_t& control) const
{
    // This is the raw second held byte, whatever the frame type.
    if (m_bytes.size() < 2)
        return false;
    control = m_bytes[1];
    return true;
}

bool SDLCFrame::getPollFinal(bool& pollFinal) const
{
    if (m_bytes.size() < 2)
        return false;
    pollFinal = m_pollFinal;
    return true;
}

// The FCS is unknown only on a default-constructed or cleared frame.
bool SDLCFrame::getFcs(std::uint16_t& fcs) const
{
    if (!m_fcsKnown)
        return false;
    fcs = m_fcs;
    return true;
}

ByteSequence SDLCFrame::getBytes(bool withFcs) const
{
    // When the requested form matches the held form, the bytes are returned as held.
    if (withFcs == m_includesFcs)
        return m_bytes;
    if (withFcs) {
        ByteSequence bytes;
        bytes.reserve(m_bytes.size() + 2);
        bytes.append(m_bytes);
        bytes.appendWordBigEndian(static_cast<std::uint16_t>(calculateFcsOfBytes(m_bytes)));
        return bytes;
    }
    // With fewer than two bytes the result is empty.
    return m_bytes.mid(0, m_bytes.size() >= 2 ? m_bytes.size() - 2 : 0);
}

bool SDLCFrame::getInfoField(ByteSequence& infoField) const
{
    if (m_type != FrameType::INFO && m_type != FrameType::UI && m_type != FrameType::FRMR)
        return false;
    // A trailer is subtracted only when the FCS is held. For example, a received 4-byte UI has no
    // I-field bytes, while a built FRMR of 5 bytes yields its three detail bytes.
    const std::size_t trailer = m_includesFcs ? 2 : 0;
    if (m_bytes.size() <= 2 + trailer)
        return false;
    infoField = m_bytes.mid(2, m_bytes.size() - 2 - trailer);
    return true;
}

bool SDLCFrame::getStatus(FrameStatus& status) const
{
    // The status is always written, even when the call returns false.
    status = m_status;
    return m_status != FrameStatus::Ok;
}

bool SDLCFrame::isSupervisory() const
{
    // SREJ is listed although parse never produces it.
    return m_type == FrameType::RR || m_type == FrameType::RNR || m_type == FrameType::SREJ ||
           m_type == FrameType::REJ;
}

bool SDLCFrame::isUnnumbered() const
{
    // Relies on enum order: RIM (7) through TEST (18), and any value above them, count as
    // unnumbered, while UI (6) does not.
    return static_cast<std::int32_t>(m_type) >= static_cast<std::int32_t>(FrameType::RIM);
}

bool SDLCFrame::hasExpectedSequence(std::uint32_t ns, std::uint32_t nr) const
{
    if (isInfo())
        return m_ns == ns && m_nr == nr;
    if (isSupervisory())
        return m_nr == nr;
    return true;
}

bool SDLCFrame::hasExpectedNs(std::uint32_t ns) const
{
    return !isInfo() || m_ns == ns;
}

SDLCFrame::LengthCheck SDLCFrame::checkLength(std::int32_t minimum, std::int32_t maximum) const
{
    // The length counts the held bytes, including the FCS when it is held.
    const std::int32_t length = getLength();
    if (length < minimum)
        return LengthTooShort;
    if (length > maximum)
        return LengthTooLong;
    return LengthWithin;
}

void SDLCFrame::clearFields()
{
    m_address = 0;
    m_bytes.clear();
    m_fcs = 0;
    m_includesFcs = false;
    m_fcsKnown = false;
    m_pollFinal = false;
    m_nr = 0;
    m_ns = 0;
    m_type = FrameType::INVALID;
    // A cleared frame reads as InvalidFrame with an unknown FCS until it is refilled.
    m_status = FrameStatus::InvalidFrame;
    m_direction = FrameDirection::None;
    m_w = m_x = m_y = m_z = false;
}

std::string SDLCFrame::summary() const
{
    std::string text = shortNameOrUnknown(m_type);
    if (isInfo()) {
        text += "; N(S)=" + intToString(static_cast<std::int32_t>(m_ns));
        text += "; N(R)=" + intToString(static_cast<std::int32_t>(m_nr));
    } else if (isSupervisory()) {
        text += "; N(R)=" + intToString(static_cast<std::int32_t>(m_nr));
    }
    return text;
}

std::string SDLCFrame::frmrDetail(bool shortNames) const
{
    // The rejected control byte and the two bytes after it; an FCS held in the bytes counts.
    if (m_type != FrameType::FRMR || m_bytes.size() < 5)
        return std::string();
    // Bytes 2 to 4 are the rejected control, the state byte and the W-Z reasons.
    const std::uint8_t rejected = m_bytes[2];
    const std::uint8_t states = m_bytes[3];
    const std::uint8_t reasons = m_bytes[4];
    // C/R is bit 4 of the state byte, and N(S) and N(R) sit in bits 1-3 and 5-7. State 0x7A shows
    // "1(R)", N(S)=5 and N(R)=3.
    const bool response = (states & 0x10) != 0;
    const FrameType type = rejectedType(rejected, response);
    std::string text = "; Rejected Type=";
    text += shortNames ? shortNameOrUnknown(type) : longNameOrUnknown(type);
    text += "; C/R=";
    text += response ? "1(R)" : "0(C)";
    text += "; N(S)=" + intToString((states >> 1) & 7);
    text += "; N(R)=" + intToString((states >> 5) & 7);
    text += "; ";
    text += reasonText(reasons);
    return text;
}

std::string SDLCFrame::describe(bool withHex) const
{
    std::string text;
    // The reservations are fixed guesses at the text length; longer text simply grows the string.
    text.reserve(withHex ? 320 : 128);
    if (withHex) {
        text += "Hex: ";
        if (isEmpty()) {
            text += "Empty Frame";
        } else {
            text += bytesToHex(m_bytes);
            // A built frame holds no FCS, so its FCS is shown after the bytes, high byte first, as
            // it goes on the line.
            if (!m_includesFcs && m_fcsKnown) {
                text += ' ';
                text += byteToHex(static_cast<std::uint8_t>(m_fcs >> 8));
                text += ' ';
                text += byteToHex(static_cast<std::uint8_t>(m_fcs & 0xFF));
            }
        }
        text += "\r\n\r\n";
    }
    // A refused frame prints only its type and sequence details, with no address, P/F or FCS.
    const bool invalid = isInvalid();
    if (!invalid)
        text += "Address=" + byteToOctal(m_address) + "; ";
    text += "Type=";
    text += longNameOrUnknown(m_type);
    if (!invalid) {
        text += "; P/F=";
        text += m_pollFinal ? "1" : "0";
    }
    if (isInfo() || isSupervisory()) {
        if (isInfo())
            text += "; N(S)=" + intToString(static_cast<std::int32_t>(m_ns));
        text += "; N(R)=" + intToString(static_cast<std::int32_t>(m_nr));
    } else {
        // frmrDetail returns an empty string for anything but an FRMR of at least five bytes.
        text += frmrDetail(false);
    }
    if (!invalid)
        text += "; FCS=" + wordToHex(m_fcs) + ";";
    return text;
}

std::string SDLCFrame::statusText(AlertCategory& category) const
{
    // On Ok the category is left untouched and the text is empty.
    switch (m_status) {
    case FrameStatus::InvalidFrame:
        category = AlertCategory::InvalidFrame;
        return "INVALID FRAME";
    case FrameStatus::TransmitError:
        category = AlertCategory::TransmitError;
        return "TX ERROR";
    case FrameStatus::HardwareFailure:
        // A hardware failure counts as a receive failure only for a received frame; Transmitted
        // and None both report TX.
        if (m_direction == FrameDirection::Received) {
            category = AlertCategory::ReceiveFailure;
            return "RX FAILURE";
        }
        category = AlertCategory::TransmitFailure;
        return "TX FAILURE";
    case FrameStatus::ReceiveTimeout:
        category = AlertCategory::ReceiveTimeout;
        return "RX TIMEOUT";
    default:
        return std::string();
    }
}

LogType SDLCFrame::statusEventType() const
{
    switch (m_status) {
    case FrameStatus::InvalidFrame:
        return LogType::InvalidFrame;
    case FrameStatus::TransmitError:
        return LogType::TxError;
    case FrameStatus::HardwareFailure:
        // Direction is split here the same way as in statusText.
        return m_direction == FrameDirection::Received ? LogType::RxFailure : LogType::TxFailure;
    case FrameStatus::ReceiveTimeout:
        return LogType::RxTimeout;
    default:
        return LogType::System;
    }
}

std::string SDLCFrame::traceText(const std::string& prefix) const
{
    std::string text = prefix;
    text.reserve(prefix.size() + 320);
    if (!isInvalid()) {
        text += "Address=" + byteToOctal(m_address) + "; P/F=";
        text += m_pollFinal ? "1; " : "0; ";
    }
    text += "Type=";
    text += shortNameOrUnknown(m_type);
    if (isInfo() || isSupervisory()) {
        if (isInfo())
            text += "; N(S)=" + intToString(static_cast<std::int32_t>(m_ns));
        text += "; N(R)=" + intToString(static_cast<std::int32_t>(m_nr));
    } else {
        text += frmrDetail(true);
    }
    // The dump always ends with the two FCS bytes, as the frame went on the line.
    ByteSequence dump = m_bytes;
    if (!m_includesFcs)
        dump.appendWordBigEndian(m_fcs);
    text += "; Frame=";
    text += bytesToHex(dump);
    text += "; FCS=" + wordToHex(m_fcs) + ";";
    return text;
}
