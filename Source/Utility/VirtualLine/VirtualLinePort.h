#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

// The virtual synchronous line: a line shared by every process of the user on this machine, so
// that one instance can be master, another a simulated device and a third a passive monitor.
//
// A line is a folder (lineFolder gives the one in the user's runtime folder; tests use their own).
// Each attached port binds a Unix datagram socket "<port name>.sock" in it. A transmitted frame
// travels as one datagram holding a header (sender's rate and encoding, the frame's check
// sequence, an abort flag, the sender's name) and the frame's bytes, to every other socket of the
// folder, and to the sender's own when its port hears itself (a two-wire interface).
//
// The receiver judges the frame: the check sequence must match the bytes, the rates must agree
// within 2 % (rate 0 accepts any) and the encodings must be equal where both set one; otherwise
// the frame arrives with a bad check sequence. A datagram that does not parse is dropped.
//
// Timed delivery (the default) makes `transmit` last the frame's time on the line (flags,
// preamble and check sequence included, bit stuffing ignored) before the receivers get it, through
// platform::sleepMs, so a test's fake tick source that advances on sleep runs it at once (one that
// does not holds the frame until the test moves time). Instant delivery sends at once.
//
// A port name bound by a live process is in use; the socket of an ended process is removed when a
// send to it is refused, and when an attach finds it.
//
// Faults are injected per port: the next n frames this port receives are dropped, damaged (bad
// check sequence) or aborted (half the bytes, flagged), the next frame received is marked to be
// handed to a byte-stream receiver in k chunks, or the next n transmits fail.
//
// Thread use: one thread may transmit while another receives; the setters and fault calls may
// come from any thread.
namespace vline {

constexpr int kNoEncoding = -1;  // the port sets no encoding: any sender's encoding is accepted
constexpr int kNrz = 0;
constexpr int kNrzi = 1;
constexpr std::uint32_t kAnyRate = 0;  // a receiver with rate 0 accepts every rate
constexpr std::size_t kMaxFrameBytes = 65536;

enum class Delivery {
    Timed,    // transmit lasts the frame's time on the line
    Instant,  // transmit returns at once (tests, benchmarks)
};

struct PortOptions {
    Delivery delivery = Delivery::Timed;
    std::uint32_t rate = 9600;  // bit/s; kAnyRate for a monitor that hears every rate
    int encoding = kNoEncoding;
    bool hearsItself = false;         // the port receives its own transmissions
    std::uint32_t preambleBytes = 0;  // extra bytes of line time before each frame
};

// One frame as a port received it.
struct LineFrame {
    std::vector<std::uint8_t>
        bytes;              // without the check sequence; for an aborted frame the bytes so far
    std::uint16_t fcs = 0;  // the check sequence as received (calculateFcs's value)
    bool fcsGood = false;   // bytes and check sequence agree, and rate and encoding match
    bool aborted = false;
    std::uint32_t rate = 0;      // the sender's rate
    int encoding = kNoEncoding;  // the sender's encoding
    std::string sender;          // the sender's port name
    std::uint32_t chunks = 1;    // fault: hand the bytes to a byte-stream receiver in k pieces

    // The bytes followed by the two check-sequence bytes as they travel (high byte of fcs first,
    // as SDLCFrame appends it). A bad frame's check sequence does not fit its bytes.
    std::vector<std::uint8_t> withFcs() const;
};

enum class AttachResult {
    Attached,
    InUse,   // a live process holds the port name
    Failed,  // bad name, folder not usable, socket error
};

enum class TransmitResult {
    Sent,
    Aborted,  // cancelTransmit ended it: the receivers got an aborted frame
    Failed,   // not attached, too long, or an injected failure
};

// The frame's time on the line in microseconds at the rate (0 at rate 0).
std::uint64_t frameTimeUs(std::size_t frameBytes, std::uint32_t rate, std::uint32_t preambleBytes);

// The folder of a named line, "vesk-lines/<name>" in the user's runtime folder
// (platform::runtimeFolder), both created owner-only. Empty when the name is not usable
// (letters, digits, "_", "-", ".", at most 64 characters, not "." or "..") or a folder is not
// the user's own private one; `cause`, when given, then says why.
std::filesystem::path lineFolder(const std::string& lineName, std::string* cause = nullptr);
// The same in a given runtime folder.
std::filesystem::path lineFolderIn(const std::filesystem::path& runtimeFolder,
                                   const std::string& lineName, std::string* cause = nullptr);
// Whether a line or port name is usable.
bool isValidLineName(const std::string& name);

class VirtualLinePort {
public:
    VirtualLinePort();
    ~VirtualLinePort();  // detaches
    VirtualLinePort(const VirtualLinePort&) = delete;
    VirtualLinePort& operator=(const VirtualLinePort&) = delete;

    // Binds "<portName>.sock" in the line folder (created when missing).
    AttachResult attach(const std::filesystem::path& folder, const std::string& portName,
                        const PortOptions& options = {});
    void detach();
    bool isAttached() const { return m_fd >= 0; }
    const std::string& name() const { return m_name; }
    const std::filesystem::path& folder() const { return m_folder; }

    void setRate(std::uint32_t rate) { m_rate.store(rate); }
    std::uint32_t rate() const { return m_rate.load(); }
    void setEncoding(int encoding) { m_encoding.store(encoding); }
    int encoding() const { return m_encoding.load(); }
    void setHearsItself(bool on) { m_hearsItself.store(on); }
    bool hearsItself() const { return m_hearsItself.load(); }
    void setDelivery(Delivery delivery) { m_delivery.store(delivery); }
    Delivery delivery() const { return m_delivery.load(); }
    void setPreambleBytes(std::uint32_t bytes) { m_preambleBytes.store(bytes); }

    // Puts one frame (without check sequence) on the line. In timed delivery it returns after the
    // frame's time; cancelTransmit from another thread cuts it short. A port that hears itself
    // has its own copy before any other port is sent the frame, so no answer overtakes it.
    TransmitResult transmit(const std::uint8_t* data, std::size_t length);
    TransmitResult transmit(const std::vector<std::uint8_t>& bytes)
    {
        return transmit(bytes.data(), bytes.size());
    }
    // Aborts the timed transmission in progress, if any (a later one is not touched). True when
    // it reached one, which then ends at once: aborted, or whole when the cancel came too late.
    bool cancelTransmit();
    // A timed transmission is under way.
    bool isTransmitting() const { return m_transmitting.load(); }

    // The next frame received, waiting at most timeoutMs (0: only what is there). False when none
    // came. Datagrams that do not parse and injected drops are skipped.
    bool receive(LineFrame& frame, std::uint32_t timeoutMs = 0);
    // The socket, for owners that wait on it among other things (readable = a datagram waits).
    int descriptor() const { return m_fd; }

    // Fault injection.
    void dropNext(std::uint32_t frames) { m_dropNext.store(frames); }
    void damageNext(std::uint32_t frames) { m_damageNext.store(frames); }
    void abortNext(std::uint32_t frames) { m_abortNext.store(frames); }
    void splitNext(std::uint32_t chunks) { m_splitNext.store(chunks); }
    void failNextTransmits(std::uint32_t transmits) { m_failNext.store(transmits); }
    // The next n cancels of a timed transmission come as its frame ends: it goes out whole.
    void cancelTooLateNext(std::uint32_t cancels) { m_lateCancels.store(cancels); }
    // The next n cancels miss the timed transmission: its frame goes on to its end.
    void missNextCancels(std::uint32_t cancels) { m_missedCancels.store(cancels); }
    // Whether the next transmit is to fail (stand-ins that answer before the frame goes out).
    bool failsNextTransmit() const { return m_failNext.load() > 0; }

    // Datagrams received that did not parse; datagrams that no receiver took (it stayed full).
    std::uint64_t unparsedDatagrams() const { return m_unparsed.load(); }
    std::uint64_t undeliveredDatagrams() const { return m_undelivered.load(); }

private:
    bool sendTo(const std::filesystem::path& socketPath, const std::vector<std::uint8_t>& datagram);
    bool takeOne(std::atomic<std::uint32_t>& counter);

    int m_fd = -1;
    std::string m_name;
    std::filesystem::path m_folder;
    std::filesystem::path m_socketPath;
    std::atomic<std::uint32_t> m_rate{9600};
    std::atomic<int> m_encoding{kNoEncoding};
    std::atomic<bool> m_hearsItself{false};
    std::atomic<Delivery> m_delivery{Delivery::Timed};
    std::atomic<std::uint32_t> m_preambleBytes{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finish{false};  // a cancel that came too late: the frame ends whole
    std::atomic<bool> m_transmitting{false};
    std::atomic<std::uint32_t> m_dropNext{0};
    std::atomic<std::uint32_t> m_damageNext{0};
    std::atomic<std::uint32_t> m_abortNext{0};
    std::atomic<std::uint32_t> m_splitNext{0};
    std::atomic<std::uint32_t> m_failNext{0};
    std::atomic<std::uint32_t> m_lateCancels{0};
    std::atomic<std::uint32_t> m_missedCancels{0};
    std::atomic<std::uint64_t> m_unparsed{0};
    std::atomic<std::uint64_t> m_undelivered{0};
    // The line's time when the last timed transmission ended (ms of the tick source, scaled by
    // 1000), so back-to-back frames keep the line rate without drifting.
    std::uint64_t m_lineFreeAtUs = 0;
    bool m_lineFreeKnown = false;
    std::mutex m_transmitMutex;
    std::vector<std::uint8_t> m_receiveBuffer;
};

// Parses one datagram of the line (tests and fuzzing). False when it does not parse.
bool parseDatagram(const std::uint8_t* data, std::size_t length, LineFrame& frame);
// Builds one datagram of the line.
std::vector<std::uint8_t> buildDatagram(const std::string& sender, std::uint32_t rate, int encoding,
                                        bool aborted, std::uint16_t fcs, const std::uint8_t* data,
                                        std::size_t length);

}  // namespace vline
