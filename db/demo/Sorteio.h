#pragma once
// A small deterministic random source for the demo data. The standard
// distributions give different numbers on different standard libraries, so
// the demo draws everything from this generator (SplitMix64) with its own
// mappings: the same seed gives the same databases everywhere.

#include <cmath>
#include <cstdint>

class TSorteio {
public:
    explicit TSorteio(std::uint64_t semente) : estado_(semente * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    std::uint64_t Proximo() {
        std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // An integer from minimo to maximo, both included.
    int Inteiro(int minimo, int maximo) {
        if (maximo <= minimo) return minimo;
        const std::uint64_t faixa = std::uint64_t(std::int64_t(maximo) - minimo) + 1;
        return int(std::int64_t(minimo) + std::int64_t(Proximo() % faixa));
    }

    // A real number in [minimo, maximo).
    double Real(double minimo, double maximo) {
        const double u = double(Proximo() >> 11) / 9007199254740992.0;  // 2^53
        return minimo + (maximo - minimo) * u;
    }

    // Money with two decimals in [minimo, maximo].
    double Dinheiro(double minimo, double maximo) { return std::round(Real(minimo, maximo) * 100.0) / 100.0; }

    // True with the given chance (0 to 100).
    bool Chance(int porcento) { return Inteiro(1, 100) <= porcento; }

    template <class Lista>
    const auto& Escolher(const Lista& lista) {
        return lista[Inteiro(0, int(lista.size()) - 1)];
    }

private:
    std::uint64_t estado_;
};
