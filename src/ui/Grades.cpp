#include "Grades.h"

#include "Dialogos.h"
#include "Eventos.h"
#include "GradeDados.h"
#include "Texto.h"
#include "UCampos.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSettings>

namespace {

// The per-user store: organisation "QTV", application "Config", so that the
// registry key on the workstations is ...\QTV\Config\Grids.
QSettings ArmazemDoUsuario() {
    return QSettings(QStringLiteral("QTV"), QStringLiteral("Config"));
}

}  // namespace

void FormatarTitulosGrade(TGradeDados& grade) {
    grade.Modelo()->SetEstiloTitulos(true);
    // The titles are bold through the header's own font, so the header
    // measures, elides (at the right) and sizes them with the font they are
    // painted in.
    QHeaderView* cabecalho = grade.horizontalHeader();
    QFont negrito = cabecalho->font();
    negrito.setBold(true);
    cabecalho->setFont(negrito);
    cabecalho->setTextElideMode(Qt::ElideRight);
    // Styles paint header sections their own way; a style sheet is what makes
    // every platform style show the common colours.
    cabecalho->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: rgb(86, 126, 176); color: white;"
        " border: 0px; border-right: 1px solid rgb(60, 92, 134); border-bottom: 1px solid rgb(60, 92, 134);"
        " padding: 2px 4px; }"));
}

QString SecaoColunasGrade(const TGradeDados& grade) {
    return QStringLiteral("Grids/ShowGridColumns.%1.%2").arg(grade.NomeJanela(), grade.objectName());
}

void LerColunasGrade(TGradeDados& grade) {
    QSettings armazem = ArmazemDoUsuario();
    armazem.beginGroup(SecaoColunasGrade(grade));
    for (int i = 0; i < grade.NumeroDeColunas(); ++i)
        grade.SetColunaVisivel(i, armazem.value(grade.Coluna(i).FieldName, true).toBool());
}

void GravarColunasGrade(const TGradeDados& grade) {
    QSettings armazem = ArmazemDoUsuario();
    armazem.beginGroup(SecaoColunasGrade(grade));
    for (int i = 0; i < grade.NumeroDeColunas(); ++i)
        armazem.setValue(grade.Coluna(i).FieldName, grade.ColunaVisivel(i));
    // A store that cannot be written costs the user the choice next time, not
    // the window now: nothing to report.
    armazem.sync();
}

void EscolherColunasGrade(TGradeDados& grade, bool porNome) {
    TFormCampos janela(grade.window());
    for (int i = 0; i < grade.NumeroDeColunas(); ++i) {
        const QString texto = porNome ? grade.Coluna(i).FieldName : grade.Modelo()->TituloDaColuna(i);
        janela.AdicionarCampo(texto, grade.ColunaVisivel(i));
    }
    MostrarModal(janela);
    for (int i = 0; i < grade.NumeroDeColunas() && i < janela.NumeroDeCampos(); ++i)
        grade.SetColunaVisivel(i, janela.Marcado(i));
    GravarColunasGrade(grade);
}

void OrdenarPorColuna(TQTVAppDataSet& tabela, const QString& campos, TIndexOptions opcoes) {
    try {
        tabela.SetIndexName(QString());
        tabela.SetIndexFieldNames(QString());
        tabela.ClearIndexDefs();
        QStringList nomes;
        SepararTexto(campos, QStringLiteral(";"), nomes);
        if (nomes.size() <= 1) {
            const QString indice = QStringLiteral("IDX_") + campos.left(26);
            tabela.AddIndexDef(indice, campos, opcoes);
            tabela.SetIndexName(indice);
        } else {
            for (const QString& nome : nomes) tabela.AddIndexDef(nome.left(30), nome, opcoes);
            tabela.SetIndexFieldNames(campos);
        }
        tabela.First();
    } catch (...) {
        Dialogos().Aviso(QStringLiteral("Não é possível ordenar por essa coluna: ") +
                         MensagemDoErro(std::current_exception()));
    }
}

void LocalizarPorCampo(TQTVAppDataSet& tabela, const QString& texto, const QComboBox& campos, TLocateOptions opcoes,
                       int indice) {
    if (texto.isEmpty() || indice < 0 || indice >= campos.count()) return;
    try {
        QString campo = campos.itemData(indice).toString();
        if (campo.isEmpty()) campo = campos.itemText(indice);
        tabela.Locate(campo, texto, opcoes);
    } catch (...) {
        // Letters typed for a number and the like: the user just keeps typing.
    }
}

void ListarCampos(const TQTVAppDataSet& tabela, QComboBox& lista, bool porNome) {
    lista.clear();
    for (int i = 0; i < tabela.FieldCount(); ++i) {
        const TField& campo = tabela.Fields(i);
        lista.addItem(porNome ? campo.FieldName() : campo.DisplayLabel(), campo.FieldName());
    }
}
