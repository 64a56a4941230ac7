#pragma once

#include <string>

#include "Platform/Clock.h"

class InfoView;

// The information tree as a ".MIF" file: one line per node in display order, every node whether
// expanded or not, as many tabs as the node's depth, the text as the tree shows it, CR LF after
// every line. The 8-bit texts are written as they are (Latin-1). The program never reads it back.
class InfoTreeFile {
public:
    // The file's bytes for the window's tree; empty for a tree without nodes.
    static std::string text(const InfoView& view);
    // folder + "INFO_" yyyy_mm_dd "__" hh_mm ".MIF".
    static std::string defaultName(const std::string& folder, const platform::LocalTime& time);
    // Creates or replaces the file with the text; false with the reason when it cannot.
    static bool write(const std::string& fileName, const std::string& text, std::string& reason);
};
