#include "TratarExcecao.h"

#include "Dialogos.h"
#include "Erros.h"
#include "Eventos.h"
#include "LogErro.h"

#include <QApplication>

#include <memory>
#include <typeinfo>

namespace {

QPointer<QWidget>& JanelaPrincipal() {
    static QPointer<QWidget> janela;
    return janela;
}

// The kind of error as the log shows it.
QString ClasseDoErro(std::exception_ptr erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const EQTVErro& e) {
        return QString::fromLatin1(e.Classe());
    } catch (const std::exception& e) {
        return QString::fromLatin1(typeid(e).name());
    } catch (...) {
        return QStringLiteral("Exception");
    }
}

}  // namespace

void DefinirJanelaPrincipal(QWidget* janela) {
    JanelaPrincipal() = janela;
}

bool TraduzirErroNulo(const QString& mensagem) {
    if (!ErroNulo(mensagem)) return false;
    Dialogos().Erro(TextoErroNulo(ColunaDoErroNulo(mensagem)));
    return true;
}

void TratarExcecao(std::exception_ptr erro) {
    // Nothing may escape from here: this runs where Qt called a slot.
    try {
        QWidget* janela = JanelaPrincipal();
        QString foco;
        if (janela) {
            QWidget* comFoco = QApplication::focusWidget();
            if (comFoco && (comFoco == janela || janela->isAncestorOf(comFoco))) foco = comFoco->objectName();
        }
        const QString mensagem = MensagemDoErro(erro);
        if (TraduzirErroNulo(mensagem)) return;
        GravarLogErro(mensagem, ClasseDoErro(erro), foco, janela ? janela->windowTitle() : QString());
        Dialogos().Aviso(mensagem + QStringLiteral("\n\nPara mais informações fale com o Administrador do Sistema"));
    } catch (...) {
    }
}

void InstalarTratadorDeErros() {
    static std::unique_ptr<TSubstituirTratadorErro> instalado;
    if (!instalado) instalado = std::make_unique<TSubstituirTratadorErro>(TratarExcecao);
}
