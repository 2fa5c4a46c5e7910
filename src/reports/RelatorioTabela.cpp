#include "RelatorioTabela.h"

#include "ErroRelatorio.h"
#include "Exportacoes.h"
#include "Formatacao.h"
#include "PlanilhaTabela.h"
#include "QTVAppDataSet.h"
#include "Relatorio.h"

#include <QDate>
#include <QFileInfo>
#include <QFontMetrics>

const char* const ALIAS_TABELA = "QryReport";

namespace {

// The geometry of the run-time report, in the layout's pixels.
constexpr double ALTURA_CABECALHO = 100;
constexpr double ALTURA_DADOS = 20;
constexpr double ALTURA_RODAPE = 20;
constexpr double MARGENS_DA_BANDA = 75.6;  // the page's width less the two 10 mm margins
constexpr double ESPACO_ENTRE_COLUNAS = 5;

TObjetoRelatorio Texto(const QString& nome, double x, double y, double largura, double altura, const QString& texto,
                       Qt::Alignment alinhamento, bool expressoes)
{
    TObjetoRelatorio o = TObjetoRelatorio::NovoTexto(nome, x, y, largura, altura, texto);
    o.Alinhamento = alinhamento | Qt::AlignTop;
    o.Expressoes = expressoes;
    o.QuebraLinha = false;
    return o;
}

}  // namespace

std::vector<TColunaImpressa> ColunasDaTabela(const TQTVAppDataSet& tabela)
{
    std::vector<TColunaImpressa> colunas;
    for (int i = 0; i < tabela.FieldCount(); ++i) {
        const TField& f = tabela.Fields(i);
        Qt::Alignment alinhamento = f.Alignment() & Qt::AlignHorizontal_Mask;
        // Fields without a size (numbers, dates) get 60; the next column
        // starts 5 further on either way.
        colunas.push_back({f.FieldName(), f.DisplayLabel(), f.Size() > 0 ? f.Size() * 6.0 : 60.0,
                           alinhamento ? alinhamento : Qt::AlignLeft});
    }
    return colunas;
}

int LarguraPadraoColuna(int caracteres, const QFont& fonte)
{
    return caracteres * QFontMetrics(fonte).averageCharWidth() + 8;
}

std::vector<TColunaImpressa> ColunasDosCampos(const TQTVAppDataSet& tabela,
                                              const std::vector<std::pair<QString, int>>& campos, const QFont& fonte)
{
    std::vector<TColunaImpressa> colunas;
    for (const auto& [nome, largura] : campos) {
        const TField* campo = tabela.FindField(nome);
        Qt::Alignment alinhamento = campo ? (campo->Alignment() & Qt::AlignHorizontal_Mask) : Qt::Alignment();
        const QString titulo = campo ? campo->DisplayLabel() : nome;
        const int pixels = largura > 0 ? largura : LarguraPadraoColuna(CaracteresDaColuna(campo, titulo), fonte);
        colunas.push_back({campo ? campo->FieldName() : QString(), titulo, double(pixels),
                           alinhamento ? alinhamento : Qt::AlignLeft});
    }
    return colunas;
}

void AdicionarExportacoes(TRelatorio& relatorio)
{
    relatorio.AdicionarFiltro(FiltroTexto());
    relatorio.AdicionarFiltro(FiltroHTML());
    relatorio.AdicionarFiltro(FiltroPlanilha());
    relatorio.AdicionarFiltro(FiltroPDF());
    relatorio.AdicionarFiltro(FiltroImagem(TFormatoImagem::TIFF));
    relatorio.AdicionarFiltro(FiltroImagem(TFormatoImagem::JPEG));
    relatorio.AdicionarFiltro(FiltroImagem(TFormatoImagem::BMP));
    relatorio.AdicionarFiltro(FiltroRTF());
    relatorio.AdicionarFiltro(FiltroXML());
    relatorio.AdicionarFiltro(FiltroCSV());
    relatorio.AdicionarFiltro(FiltroImagem(TFormatoImagem::PNG));
}

void MontarRelatorioTabela(TRelatorio& relatorio, const QString& titulo, const QString& subtitulo,
                           TQTVAppDataSet& tabela, const std::vector<TColunaImpressa>& colunas)
{
    const QString alias = QString::fromLatin1(ALIAS_TABELA);
    relatorio = TRelatorio();
    relatorio.Nome = QStringLiteral("frxReport1");
    relatorio.AssociarDataSet(alias, &tabela);
    AdicionarExportacoes(relatorio);

    TPaginaRelatorio pagina;
    pagina.Nome = QStringLiteral("Page1");
    pagina.DefinirPapel(TPapel::Carta, true);
    const double largura = pagina.LarguraFolhaMm() * PIXELS_POR_MM - MARGENS_DA_BANDA;

    TBanda cabecalho;
    cabecalho.Tipo = TTipoBanda::CabecalhoPagina;
    cabecalho.Nome = QStringLiteral("PageHeader1");
    cabecalho.Altura = ALTURA_CABECALHO;
    TObjetoRelatorio mTitulo = Texto(QStringLiteral("MTitulo"), 0, 4, largura, 24, titulo, Qt::AlignHCenter, false);
    mTitulo.Fonte.Negrito = true;
    mTitulo.Fonte.Tamanho = 12;
    mTitulo.QuebraLinha = true;
    mTitulo.Crescer = true;
    cabecalho.Objetos.push_back(mTitulo);
    cabecalho.Objetos.push_back(Texto(QStringLiteral("MSubtitulo"), 0, 28, largura, 16, subtitulo, Qt::AlignHCenter, false));

    TBanda dados;
    dados.Tipo = TTipoBanda::Dados;
    dados.Nome = QStringLiteral("MasterData1");
    dados.Altura = ALTURA_DADOS;
    dados.DataSet = alias;

    const double topoTitulos = ALTURA_CABECALHO - ALTURA_DADOS - 2;
    double x = 0;
    int n = 0;
    for (const TColunaImpressa& c : colunas) {
        ++n;
        TObjetoRelatorio titulo = Texto(QStringLiteral("Cabecalho%1").arg(n), x, topoTitulos, c.Largura, ALTURA_DADOS,
                                        c.Titulo, c.Alinhamento, false);
        titulo.Fonte.Negrito = true;
        titulo.Moldura.Lados = MolduraBase;
        cabecalho.Objetos.push_back(titulo);
        const QString expressao = c.Campo.isEmpty() ? QString() : QStringLiteral("[%1.\"%2\"]").arg(alias, c.Campo);
        dados.Objetos.push_back(
            Texto(QStringLiteral("Dado%1").arg(n), x, 0, c.Largura, ALTURA_DADOS, expressao, c.Alinhamento, true));
        x += c.Largura + ESPACO_ENTRE_COLUNAS;
    }

    TBanda rodape;
    rodape.Tipo = TTipoBanda::RodapePagina;
    rodape.Nome = QStringLiteral("PageFooter1");
    rodape.Altura = ALTURA_RODAPE;
    rodape.Objetos.push_back(Texto(QStringLiteral("MEmissao"), 0, 0, largura / 2, ALTURA_RODAPE,
                                   QStringLiteral("Emitido em [<Date>] [<Time>]"), Qt::AlignLeft, true));
    rodape.Objetos.push_back(Texto(QStringLiteral("MPagina"), largura / 2, 0, largura / 2, ALTURA_RODAPE,
                                   QStringLiteral("Página [Page#]"), Qt::AlignRight, true));

    pagina.Bandas.push_back(std::move(cabecalho));
    pagina.Bandas.push_back(std::move(dados));
    pagina.Bandas.push_back(std::move(rodape));
    relatorio.Paginas.push_back(std::move(pagina));
}

void ExportarTabela(const QString& titulo, const QString& subtitulo, TQTVAppDataSet& tabela,
                    const std::vector<TColunaImpressa>& colunas, const QString& arquivo, const QString& formato, const QString& modelo)
{
    const QString tipo = formato.isEmpty() ? QFileInfo(arquivo).suffix() : formato;
    // A sheet is written from the fields themselves: numbers, dates and
    // widths as the grid has them, not as a printed page lays them out. A
    // user's model shapes a printout, so with one the report goes as printed.
    if (modelo.isEmpty() && tipo.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
        EscreverPlanilhaTabela(titulo, subtitulo, tabela, colunas, arquivo);
        return;
    }
    TRelatorio relatorio;
    MontarRelatorioTabela(relatorio, titulo, subtitulo, tabela, colunas);
    if (!modelo.isEmpty())
        relatorio.CarregarModelo(modelo);
    const TFiltroExportacao* filtro = relatorio.FiltroDaExtensao(tipo);
    if (!filtro)
        throw ERelatorio(QStringLiteral("Formato de exportação desconhecido: \"%1\" (%2)").arg(tipo, arquivo));
    filtro->Exportar(relatorio.Preparar(), arquivo);
}

QString SubtituloCarregamentos(const QDate& data1, const QDate& data2, const QString& status)
{
    return QStringLiteral("Data Chegada: ") + FormatarData(data1) + QStringLiteral(" até ") + FormatarData(data2) +
           QStringLiteral(" - Status: ") + status;
}

void ExportarCarregamentos(const QString& titulo, const QDate& data1, const QDate& data2, const QString& status,
                           TQTVAppDataSet& carregamentos, const std::vector<TColunaImpressa>& colunas,
                           const QString& arquivo,
                           const QString& formato)
{
    ExportarTabela(titulo, SubtituloCarregamentos(data1, data2, status), carregamentos, colunas, arquivo, formato);
}
