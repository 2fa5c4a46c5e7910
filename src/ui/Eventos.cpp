#include "Eventos.h"

#include "Dialogos.h"
#include "Erros.h"

#include <QString>

namespace {

TTratadorErro& TratadorAtual() {
    static TTratadorErro tratador;  // empty: an error box with the message
    return tratador;
}

}  // namespace

QString MensagemDoErro(std::exception_ptr erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const EQTVErro& e) {
        return e.Mensagem();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

void TratarErroDeEvento(std::exception_ptr erro) {
    if (!erro) return;
    try {
        if (TratadorAtual()) {
            TratadorAtual()(erro);
        } else {
            Dialogos().Erro(MensagemDoErro(erro));
        }
    } catch (...) {
        // The handler itself failed (a box that could not be shown): there is
        // nobody left to tell, and the event loop must go on.
    }
}

TSubstituirTratadorErro::TSubstituirTratadorErro(TTratadorErro tratador) : anterior_(std::move(TratadorAtual())) {
    TratadorAtual() = std::move(tratador);
}

TSubstituirTratadorErro::~TSubstituirTratadorErro() {
    TratadorAtual() = std::move(anterior_);
}
