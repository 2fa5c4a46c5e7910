// What a clerk sees and what the log keeps when a handler of a window fails.

#include "DialogosRoteiro.h"
#include "Erros.h"
#include "Eventos.h"
#include "FixtureBanco.h"
#include "TratarExcecao.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class TesteTratarExcecao : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = DiretorioDosTestes() + QStringLiteral("/tratar-excecao/") +
               QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(dir_).removeRecursively();
        QDir().mkpath(dir_);
        qputenv("QTV_HOST_DIR", dir_.toUtf8());
        InstalarTratadorDeErros();
        janela_.setObjectName(QStringLiteral("FormPrincipal"));
        janela_.setWindowTitle(QStringLiteral("Prestação de Contas"));
        auto* l = new QVBoxLayout(&janela_);
        edit_ = new QLineEdit(&janela_);
        edit_->setObjectName(QStringLiteral("ECarregamento"));
        botao_ = new QPushButton(&janela_);
        l->addWidget(edit_);
        l->addWidget(botao_);
        DefinirJanelaPrincipal(&janela_);
    }
    void TearDown() override {
        DefinirJanelaPrincipal(nullptr);
        qunsetenv("QTV_HOST_DIR");
    }

    // A button whose handler raises `erro`, clicked as a user would.
    template <class E>
    void Clicar(const E& erro) {
        QObject::disconnect(botao_, nullptr, nullptr, nullptr);
        QObject::connect(botao_, &QPushButton::clicked, botao_, Protegido([erro] { throw erro; }));
        botao_->click();
    }

    QString Log() const {
        QFile f(dir_ + QStringLiteral("/QTVError.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString dir_;
    QWidget janela_;
    QLineEdit* edit_ = nullptr;
    QPushButton* botao_ = nullptr;
};

TEST_F(TesteTratarExcecao, NuloViraMensagemCurtaSemLog) {
    TDialogosRoteiro usuario;
    Clicar(EIBError(QStringLiteral("validation error for column \"LOTES_PREST\".\"TIPO\", value \"*** null ***\""),
                    -625, 335544347));
    ASSERT_EQ(usuario.Mensagens().size(), 1u);
    EXPECT_EQ(usuario.Mensagens()[0].Tipo, TTipoMensagem::Erro);
    EXPECT_EQ(usuario.Mensagens()[0].Texto, QStringLiteral("O campo \"LOTES_PREST\".\"TIPO\" não pode ficar nulo."));
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(TesteTratarExcecao, OutroErroVaiParaOLogEComDica) {
    TDialogosRoteiro usuario;
    janela_.show();
    edit_->setFocus();
    Clicar(EConvertError(QStringLiteral("'12A' não é um valor inteiro válido")));
    ASSERT_EQ(usuario.Mensagens().size(), 1u);
    EXPECT_EQ(usuario.Mensagens()[0].Tipo, TTipoMensagem::Aviso);
    EXPECT_EQ(usuario.Mensagens()[0].Texto,
              QStringLiteral("'12A' não é um valor inteiro válido\n\nPara mais informações fale com o Administrador do "
                             "Sistema"));
    const QString log = Log();
    EXPECT_TRUE(log.startsWith(QString(62, QLatin1Char('=')) + QStringLiteral("\r\n\r\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Tipo de Erro.........: EConvertError\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Descrição............: '12A' não é um valor inteiro válido\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Módulo...............: Prestação de Contas\r\n")));
    // The focus is reported only when a control of the main window has it.
    if (QApplication::focusWidget() == edit_) {
        EXPECT_TRUE(log.contains(QStringLiteral("Objeto com foco......: ECarregamento\r\n")));
    }

    Clicar(std::runtime_error("falha qualquer"));
    EXPECT_TRUE(Log().contains(QStringLiteral("\r\n") + QString(62, QLatin1Char('-')) + QStringLiteral("\r\n")));
    EXPECT_EQ(usuario.Mensagens().size(), 2u);
}

TEST_F(TesteTratarExcecao, LogQueNaoPodeSerEscritoNaoEscondeOErro) {
    // The host path runs through a regular file: no log can be created there.
    QFile arquivo(dir_ + QStringLiteral("/arquivo"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    qputenv("QTV_HOST_DIR", (dir_ + QStringLiteral("/arquivo/sub")).toUtf8());
    TDialogosRoteiro usuario;
    Clicar(EDatabaseError(QStringLiteral("Banco de dados não conectado")));
    ASSERT_EQ(usuario.Mensagens().size(), 1u);
    EXPECT_TRUE(usuario.Mensagens()[0].Texto.startsWith(QStringLiteral("Banco de dados não conectado")));
}

}  // namespace
