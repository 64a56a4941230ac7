#include "Utility/FileTokenizer.h"

#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

inline std::string_view trimmed(std::string_view text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (last > first && isBlank(last[-1]))
        --last;
    while (first < last && isBlank(*first))
        ++first;
    return std::string_view(first, static_cast<std::size_t>(last - first));
}

// The buffer always holds this many bytes behind the data read, so the search below may look at
// a whole group of bytes at once near the end of a line.
constexpr std::size_t kPadding = 16;

// The first c in text from a position, or npos. Fields are mostly short, so the first 16 bytes
// are compared at once (text lies in the padded buffer); longer fields go to memchr.
inline std::size_t findChar(std::string_view text, char c, std::size_t from = 0)
{
    const std::size_t size = text.size();
    if (from >= size)
        return std::string_view::npos;
#if defined(__SSE2__)
    const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(group, _mm_set1_epi8(c))));
    if (size - from < kPadding)
        mask &= (1u << (size - from)) - 1;
    if (mask != 0)
        return from + static_cast<std::size_t>(__builtin_ctz(mask));
    const std::size_t rest = from + kPadding;
#else
    const std::size_t rest = from;
#endif
    if (rest >= size)
        return std::string_view::npos;
    const void* found = std::memchr(text.data() + rest, c, size - rest);
    return found == nullptr
               ? std::string_view::npos
               : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

}  // namespace

FileTokenizer::FileTokenizer(const std::string& fileName, char separator, char commentCharacter)
    : m_fileName(fileName),
      m_separator(separator),
      m_commentCharacter(commentCharacter)
{
    // Binary: line ends are handled here, so files written on Windows read the same.
    m_input.open(fileName, std::ios::in | std::ios::binary);
    m_opened = m_input.is_open();
    m_moreTokens = m_opened;
    if (m_moreTokens) {
        m_input.seekg(0, std::ios::end);
        const std::streamoff size = m_input.tellg();
        m_fileSize = size > 0 ? size : 0;
        m_input.seekg(0, std::ios::beg);
        if (!m_input)
            m_endOfFile = true;
    } else {
        m_endOfFile = true;
    }
}

FileTokenizer::~FileTokenizer() = default;

bool FileTokenizer::fill()
{
    if (!m_input)
        return false;
    // Keep the unread bytes, at the front, and make room behind them.
    const std::size_t unread = m_filled - m_readPosition;
    if (m_readPosition > 0) {
        if (unread > 0)
            std::memmove(m_buffer.data(), m_buffer.data() + m_readPosition, unread);
        m_readPosition = 0;
        m_filled = unread;
    }
    if (m_buffer.size() - m_filled < kBlockSize + kPadding)
        m_buffer.resize(m_filled + kBlockSize + kPadding);
    m_input.read(m_buffer.data() + m_filled, static_cast<std::streamsize>(kBlockSize));
    const std::streamsize got = m_input.gcount();
    m_filled += static_cast<std::size_t>(got > 0 ? got : 0);
    return got > 0;
}

const char* FileTokenizer::findStop(const char* from, const char* to) const
{
#if defined(__SSE2__)
    // Whole groups of 16 bytes: the padding behind the data allows reading past its end.
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    const __m128i comment = _mm_set1_epi8(m_commentCharacter);
    for (const char* p = from; p < to; p += kPadding) {
        const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(group, newline), _mm_cmpeq_epi8(group, nul)),
                         _mm_cmpeq_epi8(group, comment));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (to - p < static_cast<std::ptrdiff_t>(kPadding))
            mask &= (1u << (to - p)) - 1;
        if (mask != 0)
            return p + __builtin_ctz(mask);
    }
    return to;
#else
    for (const char* p = from; p < to; ++p) {
        if (*p == '\n' || *p == '\0' || *p == m_commentCharacter)
            return p;
    }
    return to;
#endif
}

std::string_view FileTokenizer::readLine()
{
    std::size_t searched = m_readPosition;
    const char* newline = nullptr;
    // Most lines hold neither a NUL nor a comment: one pass finds their end, and they need no
    // further search.
    bool clean = true;
    for (;;) {
        if (m_filled > searched) {
            const char* const data = m_buffer.data();
            if (clean) {
                const char* const stop = findStop(data + searched, data + m_filled);
                if (stop != data + m_filled && *stop == '\n') {
                    newline = stop;
                    break;
                }
                if (stop != data + m_filled) {
                    clean = false;
                    searched = static_cast<std::size_t>(stop - data);
                }
            }
            if (!clean) {
                newline = static_cast<const char*>(
                    std::memchr(data + searched, '\n', m_filled - searched));
                if (newline != nullptr)
                    break;
            }
        }
        const std::size_t scanned = m_filled - m_readPosition;
        if (!fill()) {
            break;
        }
        searched = m_readPosition + scanned;
    }
    std::string_view text;
    if (newline != nullptr) {
        const auto end = static_cast<std::size_t>(newline - m_buffer.data());
        text = std::string_view(m_buffer.data() + m_readPosition, end - m_readPosition);
        m_consumed += static_cast<std::streamoff>(end + 1 - m_readPosition);
        m_readPosition = end + 1;
    } else {
        // The end of the file, and any read error, end the reading alike.
        text = std::string_view(m_buffer.data() + m_readPosition, m_filled - m_readPosition);
        m_consumed += static_cast<std::streamoff>(text.size());
        m_readPosition = m_filled;
        m_endOfFile = true;
    }
    // The line ends at a NUL; a CR before the end is the rest of a CR LF.
    m_lineClean = clean;
    if (!clean) {
        const std::size_t nul = text.find('\0');
        if (nul != std::string_view::npos)
            text = text.substr(0, nul);
    }
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return text;
}

void FileTokenizer::loadLine()
{
    if (m_currentLine.empty() && !m_endOfFile) {
        std::string_view line;
        do {
            line = readLine();
            ++m_lineNumber;
            if (m_commentCharacter != '\0' && !m_lineClean) {
                const std::size_t comment = line.find(m_commentCharacter);
                if (comment != std::string_view::npos)
                    line = line.substr(0, comment);
            }
            line = trimmed(line);
        } while (line.empty() && !m_endOfFile);
        m_currentLine = line;
    }
}

bool FileTokenizer::nextTokenView(std::string_view& token)
{
    if (!m_moreTokens)
        return false;

    loadLine();

    // Where the token ends: a token that opens with a double quote runs to its closing quote,
    // and the separator is looked for from there on.
    std::size_t searchFrom = 0;
    std::size_t start = 0;
    while (start < m_currentLine.size() && isBlank(m_currentLine[start]))
        ++start;
    bool wholeRest = false;
    if (start < m_currentLine.size() && m_currentLine[start] == '"') {
        const std::size_t closing = findChar(m_currentLine, '"', start + 1);
        if (closing == std::string_view::npos)
            wholeRest = true;
        else
            searchFrom = closing;
    }
    const std::size_t end =
        wholeRest ? std::string_view::npos : findChar(m_currentLine, m_separator, searchFrom);

    std::string_view result;
    if (end == std::string_view::npos) {
        result = m_currentLine;
        m_currentLine = {};
    } else {
        result = m_currentLine.substr(0, end);
        m_currentLine.remove_prefix(end + 1);
    }

    m_moreTokens = m_endOfFile ? !m_currentLine.empty() : true;
    token = trimmed(result);
    return m_moreTokens;
}

bool FileTokenizer::nextToken(std::string& token)
{
    std::string_view view;
    if (!m_moreTokens)
        return false;
    const bool more = nextTokenView(view);
    token.assign(view.data(), view.size());
    return more;
}

std::int32_t FileTokenizer::getPercentRead()
{
    if (!m_opened)
        return 0;
    if (m_endOfFile)
        return 100;
    if (m_fileSize <= 0)
        return 0;
    // Asked after every line: divided only when the next whole per cent is reached.
    if (m_consumed >= m_nextPercentAt) {
        std::int64_t percent = static_cast<std::int64_t>(m_consumed) * 100 / m_fileSize;
        percent = percent > 100 ? 100 : percent;
        m_percent = static_cast<std::int32_t>(percent);
        // The first byte count whose share is a per cent more.
        m_nextPercentAt =
            percent >= 100 ? std::numeric_limits<std::streamoff>::max()
                           : static_cast<std::streamoff>(((percent + 1) * m_fileSize + 99) / 100);
    }
    return m_percent;
}
