#include "Dialogos.h"

#include "PedirValor.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString TituloOuPadrao(const QString& titulo, const char* padrao) {
    return titulo.isEmpty() ? QString::fromUtf8(padrao) : titulo;
}

// The boxes hang on the window the user is looking at, so they open centred
// over it and block it; without one they are free windows.
QWidget* JanelaAtiva() {
    return QApplication::activeWindow();
}

QMessageBox::StandardButton Caixa(QMessageBox::Icon icone, const QString& titulo, const QString& texto,
                                  QMessageBox::StandardButtons botoes, QMessageBox::StandardButton padrao) {
    QMessageBox caixa(icone, titulo, texto, botoes, JanelaAtiva());
    caixa.setDefaultButton(padrao);
    MostrarModal(caixa);
    // clickedButton is set however the box closed (Esc picks the escape
    // button), which the exec() result of a replaced MostrarModal is not.
    return caixa.standardButton(caixa.clickedButton());
}

class TDialogosReais : public TDialogos {
public:
    void Aviso(const QString& texto, const QString& titulo) override {
        Caixa(QMessageBox::Information, TituloOuPadrao(titulo, "Informação"), texto, QMessageBox::Ok, QMessageBox::Ok);
    }

    void Erro(const QString& texto, const QString& titulo) override {
        Caixa(QMessageBox::Critical, TituloOuPadrao(titulo, "Erro"), texto, QMessageBox::Ok, QMessageBox::Ok);
    }

    bool Confirmar(const QString& texto, const QString& titulo) override {
        return Caixa(QMessageBox::Question, TituloOuPadrao(titulo, "Confirmação"), texto,
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
    }

    bool PedirValor(const QString& titulo, const QString& prompt, int decimais, double& valor) override {
        TDialogoValor dialogo(titulo, prompt, decimais, valor, JanelaAtiva());
        if (MostrarModal(dialogo) != QDialog::Accepted) return false;
        valor = dialogo.Valor();
        return true;
    }

    bool PedirOpcao(const QString& titulo, const QString& prompt, const QStringList& opcoes,
                    QString& escolha) override {
        TDialogoOpcao dialogo(titulo, prompt, opcoes, JanelaAtiva());
        if (MostrarModal(dialogo) != QDialog::Accepted) return false;
        escolha = dialogo.Escolha();  // raises when nothing was chosen
        return true;
    }

    QString AbrirArquivo(const QString& titulo, const QString& pasta, const QString& filtro) override {
        QFileDialog dialogo(JanelaAtiva(), titulo, pasta, filtro);
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setFileMode(QFileDialog::ExistingFile);
        if (MostrarModal(dialogo) != QDialog::Accepted) return QString();
        return dialogo.selectedFiles().value(0);
    }

    QString SalvarArquivo(const QString& titulo, const QString& arquivo, const QString& filtro) override {
        QFileDialog dialogo(JanelaAtiva(), titulo, arquivo, filtro);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        if (MostrarModal(dialogo) != QDialog::Accepted) return QString();
        return dialogo.selectedFiles().value(0);
    }
};

TDialogos*& DialogosAtuais() {
    static TDialogos* atuais = &DialogosPadrao();
    return atuais;
}

TFuncaoModal& FuncaoModal() {
    static TFuncaoModal funcao;  // empty: the real exec()
    return funcao;
}

}  // namespace

TDialogos& DialogosPadrao() {
    static TDialogosReais reais;
    return reais;
}

TDialogos& Dialogos() {
    return *DialogosAtuais();
}

TSubstituirDialogos::TSubstituirDialogos(TDialogos& novos) : anteriores_(DialogosAtuais()) {
    DialogosAtuais() = &novos;
}

TSubstituirDialogos::~TSubstituirDialogos() {
    DialogosAtuais() = anteriores_;
}

int MostrarModal(QDialog& janela) {
    if (!FuncaoModal()) return janela.exec();
    // Copy: the callback may itself open a nested window through this seam.
    const TFuncaoModal funcao = FuncaoModal();
    janela.setResult(0);
    janela.show();
    janela.activateWindow();
    const int resultado = funcao(janela);
    if (janela.isVisible()) janela.hide();
    return resultado;
}

TSubstituirModal::TSubstituirModal(TFuncaoModal funcao) : anterior_(std::move(FuncaoModal())) {
    FuncaoModal() = std::move(funcao);
}

TSubstituirModal::~TSubstituirModal() {
    FuncaoModal() = std::move(anterior_);
}
