#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FakeProcessor.h"
#include "Logger/Logger.h"
#include "Platform/ExecutablePath.h"
#include "Script/Program.h"
#include "Script/ScriptPainter.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"

// A Program on a recording processor and a logger that writes no file, with helpers to write a
// script into a temporary folder, load it and read the records the load wrote.
class ProgramFixture : public ::testing::Test {
protected:
    ProgramFixture()
    {
        platform::overrideExecutableFolder(m_folder.path());
        m_logger = std::make_unique<Logger>("script.LOG", nullptr);
        m_logger->setFileLoggingSuspended(true);
        m_program = std::make_unique<Program>(processor, *m_logger, painter);
        processor.setProgram(m_program.get());
    }
    ~ProgramFixture() override
    {
        m_program.reset();
        m_logger.reset();
        platform::overrideExecutableFolder({});
    }

    std::filesystem::path writeFile(const std::string& content, const std::string& name = "t.scr")
    {
        return m_folder.write(name, content);
    }

    // Loads the lines, each followed by a line feed.
    std::int32_t loadLines(const std::vector<std::string>& lines)
    {
        std::string content;
        for (const std::string& line : lines)
            content += line + "\n";
        return loadText(content);
    }

    std::int32_t loadText(const std::string& content) { return loadFile(writeFile(content)); }

    std::int32_t loadFile(const std::filesystem::path& path)
    {
        FileTokenizer tokenizer(path.string(), '\n', '\0');
        return m_program->load(tokenizer);
    }

    // Heading, a tab and body of every record written since the last call.
    std::vector<std::string> records()
    {
        std::vector<std::string> result;
        const auto entries = m_logger->cachedEntries();
        for (std::size_t i = m_seen; i < entries.size(); ++i)
            result.push_back(entries[i]->getSummaryText() + "\t" + entries[i]->getDetail());
        m_seen = entries.size();
        return result;
    }

    Program& program() { return *m_program; }

    FakeProcessor processor;
    ScriptPainter painter;

private:
    testsupport::TemporaryFolder m_folder{"ScriptTest"};
    std::unique_ptr<Logger> m_logger;
    std::unique_ptr<Program> m_program;
    std::size_t m_seen = 0;
};
