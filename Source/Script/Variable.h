#pragma once

#include <cstdint>
#include <vector>

// The script variables, one signed 32-bit cell each; the runtime keeps 26 (@A is cell 0, @Z cell
// 25). Any index is accepted: outside the cells a read gives 0 and a write does nothing. No lock:
// the runtime uses it from one thread at a time.
class Variable {
public:
    explicit Variable(std::int32_t count);
    virtual ~Variable();

    void set(std::int32_t index, std::int32_t value);
    std::int32_t get(std::int32_t index) const;
    void clear();
    std::int32_t getCount() const { return m_count; }

private:
    std::int32_t m_count;
    std::vector<std::int32_t> m_cells;
};
