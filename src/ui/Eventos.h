#pragma once
// An exception must never reach Qt's event loop: it would end the host
// program. Every slot the shared widgets connect runs through Protegido(),
// which hands an escaping error to the handler installed here. The module's
// start-up installs its application-wide handler (message and error log); the
// default shows the error's message in an error box.

#include <QString>

#include <exception>
#include <functional>
#include <utility>

using TTratadorErro = std::function<void(std::exception_ptr erro)>;

// Hands the error to the handler in use now.
void TratarErroDeEvento(std::exception_ptr erro);

// The text a message box shows for an error: EQTVErro's message, what() of
// other standard errors, a fixed text otherwise.
QString MensagemDoErro(std::exception_ptr erro);

// Replaces the handler for the guard's lifetime.
class TSubstituirTratadorErro {
public:
    explicit TSubstituirTratadorErro(TTratadorErro tratador);
    ~TSubstituirTratadorErro();
    TSubstituirTratadorErro(const TSubstituirTratadorErro&) = delete;
    TSubstituirTratadorErro& operator=(const TSubstituirTratadorErro&) = delete;

private:
    TTratadorErro anterior_;
};

// Wraps a slot: connect(botao, &QPushButton::clicked, this, Protegido([this] { ... })).
// The wrapped callable takes the signal's arguments, or the first few of them,
// as a plain slot would.
template <class F>
class TSlotProtegido {
public:
    explicit TSlotProtegido(F funcao) : funcao_(std::move(funcao)) {}

    // SFINAE on the wrapped call lets Qt find how many of the signal's
    // arguments the slot takes.
    template <class... A>
    auto operator()(A&&... argumentos) -> decltype(std::declval<F&>()(std::forward<A>(argumentos)...), void()) {
        try {
            funcao_(std::forward<A>(argumentos)...);
        } catch (...) {
            TratarErroDeEvento(std::current_exception());
        }
    }

private:
    F funcao_;
};

template <class F>
TSlotProtegido<F> Protegido(F funcao) {
    return TSlotProtegido<F>(std::move(funcao));
}
