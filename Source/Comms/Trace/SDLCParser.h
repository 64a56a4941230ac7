#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
// back. A line that cannot be read (one torn by a full disk, say) is skipped with its error text
// and line number, and the import reads on, so one damaged line does not lose the trace.
class SDLCParser {
public:
    // Progress goes to the given queue, or to the application's queue when none is given.
    explicit SDLCParser(platform::UiEventQueue* window = nullptr);
    virtual ~SDLCParser();
    SDLCParser(const SDLCParser&) = delete;
    SDLCParser& operator=(const SDLCParser&) = delete;

    // Reads a trace through a tokenizer made with separator ';' and comment '!'. Replaces the
    // frames; true when it read at least one frame and was not aborted, the lines it skipped
    // being listed below. False when no frame could be read: with the error text of the first
    // skipped line (its number is the first of skippedLines), or with an empty text when the file
    // held no frame line at all or the import was aborted. After every frame it posts
    // WM_VESK_IMPORT_PROGRESS (frames read, per cent of the file) and runs the event pump.
    bool parseFile(FileTokenizer& tokenizer, std::string& errorText);

    // A line the last import could not read and skipped: its number and why.
    struct SkippedLine {
        std::int32_t line;
        std::string error;
    };
    static constexpr std::size_t kSkippedLinesKept = 20;
    // The first kSkippedLinesKept of them, in file order, and how many there were in all.
    const std::vector<SkippedLine>& skippedLines() const { return m_skipped; }
    std::size_t skippedLineCount() const { return m_skippedCount; }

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
    // The frame at an index below frameCount, built from its stored bytes.
    SDLCFrame frameAt(std::size_t index) const;
    // Memory held for the imported frames, in bytes (their bytes and a small record each).
    std::size_t heldMemory() const;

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
    // A frame as read: where its bytes lie, and its time, status and direction. The frame itself
    // is decoded when it is handed out, so an imported frame holds little more than its bytes.
    struct StoredFrame {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t length;
        std::uint16_t millisecond;
        std::uint8_t hour;
        std::uint8_t minute;
        std::uint8_t second;
        std::uint8_t status;
        std::uint8_t direction;
    };

    void postProgress(std::int32_t framesRead, std::int32_t percent);
    SDLCFrame build(const StoredFrame& stored) const;
    // Decodes a bytes field into the current block (a new one when it does not fit); false when
    // the text is not hex pairs.
    bool storeBytes(std::string_view text, StoredFrame& stored);
    // A frame line exactly as the trace writer lays out the common frames, stored in one pass;
    // false (nothing stored) for any other line, which then goes through the field steps.
    bool storeWrittenLine(std::string_view line);

    // The records in fixed chunks: adding one never moves or copies those before it.
    class StoredFrames {
    public:
        std::size_t size() const { return m_size; }
        const StoredFrame& operator[](std::size_t index) const
        {
            return m_chunks[index / kChunk][index % kChunk];
        }
        // The place of the next record, not counted until commit: a record written in place
        // is read back without waiting on the stores of its fields.
        StoredFrame& next()
        {
            if (m_size == m_chunks.size() * kChunk) {
                if (m_spare.empty()) {
                    m_chunks.emplace_back(new StoredFrame[kChunk]);
                } else {
                    m_chunks.push_back(std::move(m_spare.back()));
                    m_spare.pop_back();
                }
            }
            return m_chunks[m_size / kChunk][m_size % kChunk];
        }
        void commit() { ++m_size; }
        void push_back(const StoredFrame& frame)
        {
            next() = frame;
            commit();
        }
        // No records, the chunks kept for the next ones.
        void recycle()
        {
            while (!m_chunks.empty()) {
                m_spare.push_back(std::move(m_chunks.back()));
                m_chunks.pop_back();
            }
            m_size = 0;
        }
        void releaseSpare() { std::vector<std::unique_ptr<StoredFrame[]>>().swap(m_spare); }
        std::size_t heldMemory() const
        {
            return m_chunks.size() * kChunk * sizeof(StoredFrame) +
                   m_chunks.capacity() * sizeof(m_chunks[0]);
        }

    private:
        static constexpr std::size_t kChunk = 4096;
        std::vector<std::unique_ptr<StoredFrame[]>> m_chunks;
        std::vector<std::unique_ptr<StoredFrame[]>> m_spare;
        std::size_t m_size = 0;
    };

    StoredFrames m_frames;
    // The bytes of every frame, back to back in blocks that never move.
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size;
        std::size_t capacity;
    };
    std::vector<Block> m_blocks;
    // Blocks of the previous import, taken again before new memory is: a trace imported again
    // does not fault in fresh pages for every frame. Freed when the import ends.
    std::vector<Block> m_spareBlocks;
    std::atomic<std::size_t> m_cursor{0};
    platform::UiEventQueue* m_window;
    std::atomic<bool> m_loaded{false};
    std::atomic<bool> m_aborted{false};
    std::vector<SkippedLine> m_skipped;
    std::size_t m_skippedCount = 0;
    mutable CriticalSection m_lock;
    EventPump m_pump;
};
