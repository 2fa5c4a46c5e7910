#pragma once
// The floor of what the machine does right now: the best of a few runs, in
// milliseconds. The benchmarks compare such floors taken in the same run.

#include <QElapsedTimer>

#include <algorithm>

template <class F>
double Melhor(int vezes, F f) {
    double melhor = 1e300;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        melhor = std::min(melhor, double(t.nsecsElapsed()) / 1e6);
    }
    return melhor;
}
