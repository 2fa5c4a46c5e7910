#include "TratarExcecao.h"

#include "Dialogos.h"
#include "Erros.h"
#include "Eventos.h"
#include "LogErro.h"

#include <QApplication>

#include <QList>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// Every main window of the module that is open: the host may open the
// module more than once. A closed window drops out by itself.
QList<QPointer<QWidget>>& JanelasPrincipais() {
    static QList<QPointer<QWidget>> janelas;
    janelas.removeAll(QPointer<QWidget>());
    return janelas;
}

// The main window a control belongs to: the one that holds it, or, for a
// dialog, the one that holds the dialog's owner (a dialog may be owned by
// the host's window that holds our main window). Newest first.
QWidget* JanelaPrincipalDe(QWidget* origem) {
    const QList<QPointer<QWidget>> janelas = JanelasPrincipais();
    bool cruzouJanela = false;
    for (QWidget* w = origem; w; w = w->parentWidget()) {
        for (auto j = janelas.crbegin(); j != janelas.crend(); ++j)
            if (*j == w) return *j;
        if (cruzouJanela)
            for (auto j = janelas.crbegin(); j != janelas.crend(); ++j)
                if (w->isAncestorOf(*j)) return *j;
        cruzouJanela = cruzouJanela || w->isWindow();
    }
    return nullptr;
}

// The kind of error as the log shows it: our errors by their class, the
// standard ones by their C++ name ("std::runtime_error"), not the
// compiler's mangled form.
QString NomeDoTipo(const std::type_info& tipo) {
    int estado = 0;
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &estado), std::free);
    return QString::fromLatin1(estado == 0 && nome ? nome.get() : tipo.name());
}

QString ClasseDoErro(std::exception_ptr erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const EQTVErro& e) {
        return QString::fromLatin1(e.Classe());
    } catch (const std::exception& e) {
        return NomeDoTipo(typeid(e));
    } catch (...) {
        return QStringLiteral("Exception");
    }
}

}  // namespace

void DefinirJanelaPrincipal(QWidget* janela) {
    if (janela && !JanelasPrincipais().contains(janela)) JanelasPrincipais().append(janela);
}

bool TraduzirErroNulo(const QString& mensagem) {
    if (!ErroNulo(mensagem)) return false;
    Dialogos().Erro(TextoErroNulo(ColunaDoErroNulo(mensagem)));
    return true;
}

void TratarExcecao(std::exception_ptr erro) {
    // Nothing may escape from here: this runs where Qt called a slot.
    try {
        // The error comes from the window the user is working in: the one
        // that holds the focus, or the active one. Its main window names the
        // module; without one (the focus outside the module) the newest.
        QWidget* comFoco = QApplication::focusWidget();
        QWidget* origem = comFoco ? comFoco : QApplication::activeWindow();
        QWidget* janela = origem ? JanelaPrincipalDe(origem) : nullptr;
        QString foco;
        if (janela && comFoco) foco = comFoco->objectName();
        if (!janela && !JanelasPrincipais().isEmpty()) janela = JanelasPrincipais().constLast();
        const QString mensagem = MensagemDoErro(erro);
        if (TraduzirErroNulo(mensagem)) return;
        GravarLogErro(mensagem, ClasseDoErro(erro), foco, janela ? janela->windowTitle() : QString());
        Dialogos().Aviso(mensagem + QStringLiteral("\n\nPara mais informações fale com o Administrador do Sistema"));
    } catch (...) {}
}

void InstalarTratadorDeErros() {
    static std::unique_ptr<TSubstituirTratadorErro> instalado;
    if (!instalado) instalado = std::make_unique<TSubstituirTratadorErro>(TratarExcecao);
}
