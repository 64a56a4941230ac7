#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "MultiThread/CriticalSection.h"
#include "Platform/WindowMessages.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/ByteSequence.h"

class FileTokenizer;

namespace platform {
class UiEventQueue;
}

// The replay source: a trace file (".mtr") read whole into frames on the GUI thread, then handed
// out one by one to the adapter in replay mode. Every line form the trace writer writes is read
// back; a malformed line ends the import with one error text.
class SDLCParser {
public:
    // Progress goes to the given queue, or to the application's queue when none is given.
    explicit SDLCParser(platform::UiEventQueue* window = nullptr);
    virtual ~SDLCParser();
    SDLCParser(const SDLCParser&) = delete;
    SDLCParser& operator=(const SDLCParser&) = delete;

    // Reads a trace through a tokenizer made with separator ';' and comment '!'. Replaces the
    // frames; false with one error text on a malformed line, and false with an empty text when the
    // file held no frame or the import was aborted. After every frame it posts
    // WM_VESK_IMPORT_PROGRESS (frames read, per cent of the file) and runs the event pump.
    bool parseFile(FileTokenizer& tokenizer, std::string& errorText);

    // The result of the last import.
    bool isFinished() const { return m_loaded.load(); }
    void abort();
    bool isAborted() const;
    // Frees every frame; cursor 0, not loaded.
    void clear();
    // Back to the first frame; not loaded; the frames stay.
    void rewind();
    // Copies the frame at the cursor and advances; false (frame untouched) at the end.
    bool nextFrame(SDLCFrame& frame);
    bool atEnd() const;

    std::size_t frameCount() const { return m_frames.size(); }
    // The frame at an index below frameCount.
    const SDLCFrame& frameAt(std::size_t index) const { return m_frames[index]; }

    // What lets the application process its pending messages between frames (the GUI adds its
    // own events, so the Abort button works). Default: processPendingUiEvents.
    using EventPump = std::function<void()>;
    void setEventPump(EventPump pump);

    // Field readers of a trace line, exposed for their own tests.
    static bool parseTraceTimestamp(const std::string& token, PrecisionTimestamp& timestamp);
    // Two hex digits per byte, groups separated by blanks or tabs. False for an odd group or a
    // character that is not a hex digit.
    static bool parseHexBytes(const std::string& text, ByteSequence& bytes);
    // Every short type name the trace writer writes, and "INVALID_FRAME".
    static bool parseFrameTypeName(const std::string& name, FrameType& type);

private:
    void postProgress(std::int32_t framesRead, std::int32_t percent);

    // A deque: growing it never copies a frame (a copied frame would take a new time stamp).
    std::deque<SDLCFrame> m_frames;
    std::atomic<std::size_t> m_cursor{0};
    platform::UiEventQueue* m_window;
    std::atomic<bool> m_loaded{false};
    bool m_aborted = false;
    mutable CriticalSection m_lock;
    EventPump m_pump;
};
