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
#include <QFontMetricsF>
#include <QImage>

const char* const ALIAS_TABELA = "QryReport";

namespace {

// The geometry of the run-time report, in the layout's pixels.
constexpr double ALTURA_CABECALHO = 100;
constexpr double ALTURA_DADOS = 20;
constexpr double ALTURA_RODAPE = 20;
constexpr double MARGENS_DA_BANDA = 75.6;  // the page's width less the two 10 mm margins
constexpr double ESPACO_ENTRE_COLUNAS = 5;

constexpr double TAMANHO_MINIMO = 6;  // points

// The width of a text at a report font, in the layout's pixels (96 a inch),
// whatever the screen.
double LarguraDoTexto(const TFonteRelatorio& f, const QString& texto) {
    static const QImage referencia = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(96 / 0.0254));
        i.setDotsPerMeterY(qRound(96 / 0.0254));
        return i;
    }();
    QFont fonte(f.Familia);
    fonte.setPointSizeF(f.Tamanho);
    fonte.setBold(f.Negrito);
    fonte.setItalic(f.Italico);
    return QFontMetricsF(fonte, &referencia).horizontalAdvance(texto);
}

// A text wider than its cell gets a smaller font, down to the minimum.
// Returns whether it fits then.
bool Encolher(TObjetoRelatorio& objeto, const QString& texto) {
    constexpr double FOLGA = 3;
    const double largura = LarguraDoTexto(objeto.Fonte, texto);
    if (largura + FOLGA <= objeto.Largura) return true;
    objeto.Fonte.Tamanho = qMax(TAMANHO_MINIMO, objeto.Fonte.Tamanho * (objeto.Largura - FOLGA) / largura);
    return LarguraDoTexto(objeto.Fonte, texto) + FOLGA <= objeto.Largura;
}

TObjetoRelatorio Texto(const QString& nome, double x, double y, double largura, double altura, const QString& texto,
                       Qt::Alignment alinhamento, bool expressoes) {
    TObjetoRelatorio o = TObjetoRelatorio::NovoTexto(nome, x, y, largura, altura, texto);
    o.Alinhamento = alinhamento | Qt::AlignTop;
    o.Expressoes = expressoes;
    o.QuebraLinha = false;
    return o;
}

}  // namespace

std::vector<TColunaImpressa> ColunasDaTabela(const TQTVAppDataSet& tabela) {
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

std::vector<TColunaImpressa> ColunasDosCampos(const TQTVAppDataSet& tabela,
                                              const std::vector<std::pair<QString, int>>& campos, const QFont& fonte) {
    // As a grid at this font sizes them, with its titles in bold.
    const QFontMetrics celulas(fonte);
    QFont negrito = fonte;
    negrito.setBold(true);
    const QFontMetrics titulos(negrito);
    static const int projeto =
        QFontMetrics(QFont(QString::fromLatin1(FONTE_DO_PROJETO), TAMANHO_FONTE_DO_PROJETO)).averageCharWidth();
    const double escala = projeto > 0 ? double(celulas.averageCharWidth()) / projeto : 1.0;

    std::vector<TColunaImpressa> colunas;
    for (const auto& [nome, largura] : campos) {
        const TField* campo = tabela.FindField(nome);
        Qt::Alignment alinhamento = campo ? (campo->Alignment() & Qt::AlignHorizontal_Mask) : Qt::Alignment();
        const QString titulo = campo ? campo->DisplayLabel() : nome;
        const int pixels =
            largura > 0 ? qRound(largura * escala)
                        : LarguraDaColuna(
                              campo, titulo, [&celulas](const QString& t) { return celulas.horizontalAdvance(t); },
                              [&titulos](const QString& t) { return titulos.horizontalAdvance(t); });
        colunas.push_back({campo ? campo->FieldName() : QString(), titulo, double(pixels),
                           alinhamento ? alinhamento : Qt::AlignLeft});
    }
    return colunas;
}

void AdicionarExportacoes(TRelatorio& relatorio) {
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
                           TQTVAppDataSet& tabela, const std::vector<TColunaImpressa>& colunas) {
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
    cabecalho.Objetos.push_back(
        Texto(QStringLiteral("MSubtitulo"), 0, 28, largura, 16, subtitulo, Qt::AlignHCenter, false));

    TBanda dados;
    dados.Tipo = TTipoBanda::Dados;
    dados.Nome = QStringLiteral("MasterData1");
    dados.Altura = ALTURA_DADOS;
    dados.DataSet = alias;

    const double topoTitulos = ALTURA_CABECALHO - ALTURA_DADOS - 2;
    // Columns wider than the page are narrowed to its printable width, and
    // their cells' font with them (not below 6 points): a printout never
    // drops the columns at its right. A heading that still does not fit its
    // cell is set smaller, and wrapped when even that is not enough.
    double total = 0;
    for (const TColunaImpressa& c : colunas) total += c.Largura;
    total += ESPACO_ENTRE_COLUNAS * qMax(0, int(colunas.size()) - 1);
    const double escala = total > largura ? largura / total : 1.0;
    const double tamanho = qMax(TAMANHO_MINIMO, TFonteRelatorio().Tamanho * escala);
    // Dates and figures are read whole, so their columns keep at least the
    // width of their widest value; what they need beyond their share is
    // taken from the text columns, whose long names are cut anyway.
    std::vector<double> larguras;
    std::vector<bool> textos;
    double falta = 0, somaTextos = 0;
    TFonteRelatorio fonteDados;
    fonteDados.Tamanho = tamanho;
    for (const TColunaImpressa& c : colunas) {
        const TField* campo = c.Campo.isEmpty() ? nullptr : tabela.FindField(c.Campo);
        // Short texts (a plate, a code, a document) are read whole too.
        const bool texto = !campo || campo->DataType() == TFieldType::ftMemo ||
                           (campo->DataType() == TFieldType::ftString && (campo->Size() <= 0 || campo->Size() > 20));
        double w = c.Largura * escala;
        if (!texto && escala < 1.0) {
            // The value on one line, and each word of the heading.
            double precisa = LarguraDoTexto(fonteDados, AmostraDaColuna(campo)) + 4;
            TFonteRelatorio fonteTitulo = fonteDados;
            fonteTitulo.Negrito = true;
            for (const QString& palavra : c.Titulo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                precisa = qMax(precisa, LarguraDoTexto(fonteTitulo, palavra) + 4);
            if (precisa > w) {
                falta += precisa - w;
                w = precisa;
            }
        }
        if (texto) somaTextos += w;
        larguras.push_back(w);
        textos.push_back(texto);
    }
    if (falta > 0 && somaTextos > 0) {
        const double fator = qMax(0.2, (somaTextos - falta) / somaTextos);
        for (size_t i = 0; i < larguras.size(); ++i)
            if (textos[i]) larguras[i] *= fator;
    }
    double x = 0;
    int n = 0;
    for (const TColunaImpressa& c : colunas) {
        const double w = larguras[size_t(n)];
        ++n;
        TObjetoRelatorio titulo = Texto(QStringLiteral("Cabecalho%1").arg(n), x, topoTitulos, w, ALTURA_DADOS, c.Titulo,
                                        c.Alinhamento, false);
        titulo.Fonte.Negrito = true;
        titulo.Fonte.Tamanho = tamanho;
        if (!Encolher(titulo, c.Titulo)) titulo.QuebraLinha = true;  // two lines rather than lost letters
        titulo.Moldura.Lados = MolduraBase;
        cabecalho.Objetos.push_back(titulo);
        const QString expressao = c.Campo.isEmpty() ? QString() : QStringLiteral("[%1.\"%2\"]").arg(alias, c.Campo);
        TObjetoRelatorio dado =
            Texto(QStringLiteral("Dado%1").arg(n), x, 0, w, ALTURA_DADOS, expressao, c.Alinhamento, true);
        dado.Fonte.Tamanho = tamanho;
        dados.Objetos.push_back(dado);
        x += w + ESPACO_ENTRE_COLUNAS * escala;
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
                    const std::vector<TColunaImpressa>& colunas, const QString& arquivo, const QString& formato,
                    const QString& modelo) {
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
    if (!modelo.isEmpty()) relatorio.CarregarModelo(modelo);
    const TFiltroExportacao* filtro = relatorio.FiltroDaExtensao(tipo);
    if (!filtro) throw ERelatorio(QStringLiteral("Formato de exportação desconhecido: \"%1\" (%2)").arg(tipo, arquivo));
    filtro->Exportar(relatorio.Preparar(), arquivo);
}

QString SubtituloCarregamentos(const QDate& data1, const QDate& data2, const QString& status) {
    return QStringLiteral("Data Chegada: ") + FormatarData(data1) + QStringLiteral(" até ") + FormatarData(data2) +
           QStringLiteral(" - Status: ") + status;
}

void ExportarCarregamentos(const QString& titulo, const QDate& data1, const QDate& data2, const QString& status,
                           TQTVAppDataSet& carregamentos, const std::vector<TColunaImpressa>& colunas,
                           const QString& arquivo, const QString& formato) {
    ExportarTabela(titulo, SubtituloCarregamentos(data1, data2, status), carregamentos, colunas, arquivo, formato);
}
