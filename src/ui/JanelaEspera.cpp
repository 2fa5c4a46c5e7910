#include "JanelaEspera.h"

#include "Dialogos.h"
#include "ServidorWeb.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int LARGURA = 300;
constexpr int ALTURA = 40;
}  // namespace

TJanelaEspera::TJanelaEspera(QWidget* parent)
    // A tool-tip kind of window: window systems never give it the focus,
    // and it stays above the module's windows.
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      painel_(new QFrame(this)),
      rotulo_(new QLabel(QStringLiteral("Conectando ao WebServer"), painel_)) {
    setObjectName(QStringLiteral("JanelaEspera"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(LARGURA, ALTURA);

    QPalette amarelo = palette();
    amarelo.setColor(QPalette::Window, Qt::yellow);
    amarelo.setColor(QPalette::WindowText, Qt::black);
    setPalette(amarelo);
    setAutoFillBackground(true);

    painel_->setObjectName(QStringLiteral("PainelEspera"));
    painel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    painel_->setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(painel_);

    QFont fonte(QStringLiteral("Arial"), 11);
    fonte.setBold(true);
    rotulo_->setFont(fonte);
    rotulo_->setAlignment(Qt::AlignCenter);
    auto* interno = new QVBoxLayout(painel_);
    interno->setContentsMargins(2, 2, 2, 2);
    interno->addWidget(rotulo_);
}

void TJanelaEspera::Mostrar() {
    // Ten pixels from the left edge, the top edge 100 pixels above the
    // bottom of the screen.
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect r = tela->geometry();
        move(r.left() + 10, r.bottom() + 1 - 100);
    }
    show();
    raise();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TJanelaEspera::Fechar() {
    hide();
}

QString TJanelaEspera::Texto() const {
    return rotulo_->text();
}

TJanelaEspera& JanelaEspera() {
    // Deliberately never destroyed: the notices may run while the module
    // shuts down, after the application's windows are gone.
    static QPointer<TJanelaEspera> janela;
    if (!janela) janela = new TJanelaEspera;
    return *janela;
}

void InstalarJanelaEspera() {
    TAvisosServidorWeb& a = AvisosServidorWeb();
    a.AntesDaRequisicao = [] { JanelaEspera().Mostrar(); };
    a.DepoisDaRequisicao = [] { JanelaEspera().Fechar(); };
    a.MostrarErro = [](const QString& texto) { Dialogos().Erro(texto); };
}
