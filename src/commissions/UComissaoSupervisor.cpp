#include "UComissaoSupervisor.h"

#include "Comando.h"
#include "ComportamentoDialogo.h"
#include "Dialogos.h"
#include "EditData.h"
#include "Eventos.h"
#include "Nomear.h"
#include "Relatorio.h"
#include "RelatoriosComissao.h"
#include "Sessao.h"
#include "Visualizacao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TFormComissaoSupervisor::TFormComissaoSupervisor(TSessao& sessao, const QString& centro, QWidget* parent)
    : QDialog(parent), sessao_(sessao), centro_(centro) {
    setObjectName(QStringLiteral("FormComissaoSupervisor"));
    setWindowTitle(QStringLiteral("Comissões de Supervisores"));
    CS_ComissaoVendedor.setObjectName(QStringLiteral("CS_ComissaoVendedor"));
    CS_ComissaoVendedor.setParent(this);
    DefinirCamposComissaoVendedor(CS_ComissaoVendedor);

    auto* g = new QGridLayout(this);
    CSupervisor = Nomear(new QComboBox(this), "CSupervisor");
    CSupervisor->addItems(ItensDoCacheVendedores(true));
    CVendedores = Nomear(new QComboBox(this), "CVendedores");
    CVendedores->addItems(ItensDoCacheVendedores(false));
    for (QComboBox* c : {CSupervisor, CVendedores}) {
        c->setCurrentIndex(-1);
        c->setMinimumWidth(300);
    }
    Data1 = Nomear(new TEditData(sessao.DataServidor(), this), "Data1");
    Data2 = Nomear(new TEditData(sessao.DataServidor(), this), "Data2");
    g->addWidget(new QLabel(QStringLiteral("Supervisor:"), this), 0, 0);
    g->addWidget(CSupervisor, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Trabalhou com:"), this), 1, 0);
    g->addWidget(CVendedores, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("De:"), this), 2, 0);
    g->addWidget(Data1, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Até:"), this), 2, 2);
    g->addWidget(Data2, 2, 3);
    BtImprimir = CriarBotao(this, "BtImprimir", QStringLiteral("Imprimir"));
    BtFechar = CriarBotao(this, "BtFechar", QStringLiteral("Fechar"));
    g->addWidget(BtImprimir, 3, 2);
    g->addWidget(BtFechar, 3, 3);
    connect(BtImprimir, &QPushButton::clicked, this, Protegido([this] { BtImprimirClick(); }));
    connect(BtFechar, &QPushButton::clicked, this, &QDialog::reject);
    ConfigurarDialogo(this);
}

void TFormComissaoSupervisor::BtImprimirClick() {
    // The subtitle names both, and the orders are the representative's.
    if (CSupervisor->currentIndex() < 0) {
        Dialogos().Aviso(QStringLiteral("Selecione um supervisor."));
        CSupervisor->setFocus();
        return;
    }
    if (CVendedores->currentIndex() < 0) {
        Dialogos().Aviso(QStringLiteral("Selecione um representante."));
        CVendedores->setFocus();
        return;
    }
    TParametrosComissao p;
    p.Representante = CVendedores->currentText().left(4);
    p.Percentual = PERCENTUAL_SUPERVISOR;
    p.PorPeriodo = true;
    p.Inicio = Data1->Data();
    p.Fim = Data2->Data();
    p.Chegada = sessao_.DataServidor();
    p.Subtitulo =
        SubtituloComissaoPeriodo(centro_, CSupervisor->currentText(), CVendedores->currentText(), p.Inicio, p.Fim);
    TComando comando(sessao_.AIBQTV());
    TRelatorio relatorio;
    GerarComissaoRepresentante(comando.Query(), p, CS_ComissaoVendedor, relatorio);
    MostrarRelatorio(relatorio, this);
}
