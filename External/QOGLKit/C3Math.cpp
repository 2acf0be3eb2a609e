// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/QOGLKit/C3Math.h"

#include <cstdio>
#include <cstdlib>

namespace mixlo::c3 {

void aliasingViolation(const char* operation, const char* condition) {
    std::fprintf(stderr, "%s: Assertion `%s' failed.\n", operation, condition);
    std::abort();
}

template <class T>
bool solve4(T* x, const T* a, const T* b) {
    T m[4][5];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) m[i][j] = a[i * 4 + j];
        m[i][4] = b[i];
    }
    int order[4] = {0, 1, 2, 3};
    for (int k = 0; k < 3; ++k) {
        int best = k;
        for (int i = k + 1; i < 4; ++i) {
            if (std::fabs(m[order[i]][k]) > std::fabs(m[order[best]][k])) best = i;
        }
        if (m[order[best]][k] == 0) return false;
        std::swap(order[k], order[best]);
        const T* pivot = m[order[k]];
        for (int i = k + 1; i < 4; ++i) {
            T* row = m[order[i]];
            T factor = row[k] / pivot[k];
            row[k] = factor;
            for (int j = k + 1; j < 5; ++j) row[j] -= factor * pivot[j];
        }
    }
    for (int i = 3; i >= 0; --i) {
        const T* row = m[order[i]];
        if (row[i] == 0) return false;
        T sum = row[4];
        for (int j = i + 1; j < 4; ++j) sum -= row[j] * x[j];
        x[i] = sum / row[i];
    }
    return true;
}

template bool solve4<float>(float*, const float*, const float*);
template bool solve4<double>(double*, const double*, const double*);

}  // namespace mixlo::c3
