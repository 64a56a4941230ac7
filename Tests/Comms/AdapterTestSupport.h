#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Platform/UiEventQueue.h"

namespace adaptertest {

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() /
                 ("vesk-adapter-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // Writes the text as it stands (no line-end conversion).
    std::string write(const std::string& name, const std::string& text) const
    {
        const std::string full = file(name);
        std::ofstream out(full, std::ios::binary);
        out << text;
        return full;
    }

private:
    std::filesystem::path m_path;
};

inline std::string readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Installs a queue as the application's for one test and records what is posted to it.
class RecordingQueue {
public:
    RecordingQueue()
    {
        queue.setGuiThread();
        queue.setHandler([this](const platform::UiMessage& message) {
            seen.push_back(message);
            return 0;
        });
        m_previous = platform::setApplicationQueue(&queue);
    }
    ~RecordingQueue() { platform::setApplicationQueue(m_previous); }
    RecordingQueue(const RecordingQueue&) = delete;
    RecordingQueue& operator=(const RecordingQueue&) = delete;

    // Runs what is queued and returns everything seen so far.
    const std::vector<platform::UiMessage>& drain()
    {
        queue.drain();
        return seen;
    }
    std::size_t count(std::uint32_t id, std::uintptr_t wParam)
    {
        drain();
        std::size_t n = 0;
        for (const auto& message : seen) {
            n += (message.id == id && message.wParam == wParam) ? 1 : 0;
        }
        return n;
    }

    platform::UiEventQueue queue;
    std::vector<platform::UiMessage> seen;

private:
    platform::UiEventQueue* m_previous = nullptr;
};

}  // namespace adaptertest
