#pragma once

#include <array>
#include <cstddef>

#include "platform/dialog_template.h"

// One control table of two, a then b: how a page pair builds each chip's
// template from the controls both share and those only one has.
template <size_t N, size_t M>
constexpr std::array<ControlTemplate, N + M> JoinControls(const std::array<ControlTemplate, N>& a,
                                                          const std::array<ControlTemplate, M>& b)
{
    std::array<ControlTemplate, N + M> joined{};
    for (size_t i = 0; i < N; ++i)
        joined[i] = a[i];
    for (size_t i = 0; i < M; ++i)
        joined[N + i] = b[i];
    return joined;
}
