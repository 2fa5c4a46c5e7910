// The six exports of the module library and its start-up.

#include "PluginAbi.h"
#include "TratarExcecao.h"

#include "Cache.h"
#include "Dialogos.h"
#include "EditData.h"
#include "Erros.h"
#include "GradeDados.h"
#include "Grades.h"
#include "ImprimirTabela.h"
#include "JanelaEspera.h"
#include "Relatorio.h"
#include "UPrest.h"
#include "VexoCDDBComboBox.h"

#include <QLayout>
#include <QPointer>
#include <QTabWidget>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#define QTV_EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

// What outlives a call: the newest main window and its module id.
struct EstadoModulo {
    QPointer<TFormPrincipal> janela;
    std::int32_t id = 0;
};

EstadoModulo& Estado() {
    static EstadoModulo estado;
    return estado;
}

// Calls SetLibOpen or ResetLibOpen of the running program, when it has them.
// Every failure on this path is silent: a host without the callbacks simply
// is not told.
void ChamarHost(const char* nome, std::int32_t id) {
    void* programa = dlopen(nullptr, RTLD_NOW);
    if (!programa) return;
    if (void* simbolo = dlsym(programa, nome)) {
        try {
            reinterpret_cast<TSetLibOpen>(simbolo)(id);
        } catch (...) {
        }
    }
    dlclose(programa);
}

char16_t* TextoLargo(const QString& texto) {
    const size_t n = size_t(texto.size());
    auto* saida = static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)));
    if (!saida) return nullptr;
    std::memcpy(saida, texto.utf16(), n * sizeof(char16_t));
    saida[n] = 0;
    return saida;
}

// Algorithms of the start-up, in their order. Each step may raise; the caller
// reports the error and leaves the window as it is.
void Iniciar(TFormPrincipal& f, const QString& banco, const QString& usuario, const QString& senha) {
    // Connect the main database with exactly the credentials of the host.
    f.AIBQTV.Close();
    f.AIBQTV.DatabaseName = banco;
    f.AIBQTV.Params = QStringList{QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senha};
    f.AIBQTV.Open();

    // The distribution centres; a missing cache file leaves the table closed
    // and filling the selector fails with the table's own error.
    f.CS_CDs = CarregarTabelaCache(QStringLiteral("seg07.data"));
    f.CS_CDs->setObjectName(QStringLiteral("CS_CDs"));
    f.CCDs->CDDataSet = f.CS_CDs.get();
    f.CCDs->Preencher(LerLojaPadrao());

    f.DBSuporte.Close();
    f.DBSuporte.DatabaseName = LerBancoSuporte();
    f.DBSuporte.Params = f.AIBQTV.Params;
    f.DBSuporte.Open();

    CachearContasBancarias(f.DBSuporte);

    const QDate hoje = DataServidor();
    f.Data1->SetData(hoje.addDays(-30));
    f.Data2->SetData(hoje);
    f.DCom1->SetData(hoje);
    f.DCom2->SetData(hoje);

    CachearTiposPrest(f.DBSuporte);
    f.CarregarVendedores();

    AdicionarExportacoes(*f.frxReport1);

    LerColunasGrade(*f.Grade1);
    for (TGradeDados* g : f.Grades()) FormatarTitulosGrade(*g);

    f.PageControl1->setCurrentIndex(0);
    f.PageControl1Change();
}

void ColocarNaJanelaDoHost(TFormPrincipal* f, QWidget* pai) {
    // The host's window holds the module's window, which fills it.
    if (pai && pai->layout())
        pai->layout()->addWidget(f);
    else if (pai)
        f->setGeometry(pai->rect());
}

}  // namespace

QTV_EXPORTA void CallProc(const char* titulo, void* janelaPai, std::int32_t idModulo, std::int32_t /*ignorado4*/,
                          const char* banco, const char* usuario, const char* senha, const char* /*ignorado8*/) {
    InstalarTratadorDeErros();
    InstalarJanelaEspera();
    auto* pai = static_cast<QWidget*>(janelaPai);
    auto* f = new TFormPrincipal(pai);
    DefinirJanelaPrincipal(f);
    ColocarNaJanelaDoHost(f, pai);
    Estado().janela = f;
    Estado().id = idModulo;
    f->setWindowTitle(QString::fromUtf8(titulo ? titulo : ""));
    ChamarHost(QTV_HOST_SETLIBOPEN, idModulo);

    // Closing, however the host closes the window: disconnect, tell the host,
    // destroy the window (the support connection ends with it). Each window
    // reports its own id, so a host with several open modules is told which
    // one closed.
    QObject::connect(f, &TFormPrincipal::Fechando, f, [f, idModulo] {
        try {
            f->AIBQTV.Close();
        } catch (...) {
        }
        ChamarHost(QTV_HOST_RESETLIBOPEN, idModulo);
        f->deleteLater();
    });

    try {
        Iniciar(*f, QString::fromUtf8(banco ? banco : ""), QString::fromUtf8(usuario ? usuario : ""),
                QString::fromUtf8(senha ? senha : ""));
    } catch (const EQTVErro& e) {
        Dialogos().Aviso(e.Mensagem());
    } catch (const std::exception& e) {
        Dialogos().Aviso(QString::fromLocal8Bit(e.what()));
    }
    f->show();
}

QTV_EXPORTA char16_t* Description() {
    return TextoLargo(QStringLiteral("Prestação de Contas"));
}

QTV_EXPORTA char16_t* Category() {
    return TextoLargo(QStringLiteral("Lotes"));
}

QTV_EXPORTA std::int32_t SelectIcon() {
    return 2;
}

QTV_EXPORTA std::int32_t CategoryIcon() {
    return 33;
}

QTV_EXPORTA void NewPosition() {
    // Hide and show again filling the host's window.
    TFormPrincipal* f = Estado().janela;
    if (!f) return;
    f->hide();
    if (f->parentWidget() && !f->parentWidget()->layout()) f->setGeometry(f->parentWidget()->rect());
    f->showMaximized();
}
