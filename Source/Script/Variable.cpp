/*
 * Stores a fixed number of integer cells, all starting at 0.
 */
#include "Script/Variable.h"

#include <algorithm>

// A negative count gives no cells, so every get then returns 0.
Variable::Variable(std::int32_t count)
    : m_count(count < 0 ? 0 : count),
      m_cells(static_cast<std::size_t>(m_count), 0)
{
}

Variable::~Variable() = default;

void Variable::set(std::int32_t index, std::int32_t value)
{
    if (index >= 0 && index < m_count)
        m_cells[static_cast<std::size_t>(index)] = value;
}

std::int32_t Variable::get(std::int32_t index) const
{
    if (index >= 0 && index < m_count)
        return m_cells[static_cast<std::size_t>(index)];
    return 0;
}

void Variable::clear()
{
    // Zeroes every cell but keeps the cell count unchanged.
    std::fill(m_cells.begin(), m_cells.end(), 0);
}
