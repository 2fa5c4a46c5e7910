#include "Cache.h"

#include "Ambiente.h"
#include "VexoIBQuery.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// A connection of our own to the database of another one, for the length of
// one call. It runs in its own transaction, so whatever the window has left
// uncommitted on its connection is neither seen nor disturbed.
struct ConexaoPrivada {
    TVexoIBDatabase db;
    TVexoIBTransaction tr;
    TVexoIBQuery q;

    explicit ConexaoPrivada(const TVexoIBDatabase& origem) {
        db.DatabaseName = origem.DatabaseName;
        db.Params = origem.Params;
        db.LoginPrompt = false;
        db.SQLDialect = origem.SQLDialect;
        db.UseRegProps = origem.UseRegProps;
        db.VexoMultiTierProps = origem.VexoMultiTierProps;
        db.LockTimeout = origem.LockTimeout;
        db.Open();
        tr.SetDefaultDatabase(&db);
        q.Database = &db;
        q.Transaction = &tr;
    }

    // Restart, set the text and the values, open. Opening commits the read.
    TVexoIBQuery& Abrir(const QString& sql, const QVariantList& valores = {}) {
        tr.SetActive(false);
        tr.SetActive(true);
        q.Close();
        q.SQL().Clear();
        q.SQL().Add(sql);
        if (valores.size() > q.ParamCount())
            throw EDatabaseError(QStringLiteral("O comando tem %1 parâmetro(s) e recebeu %2 valor(es)")
                                     .arg(q.ParamCount())
                                     .arg(valores.size()));
        for (int i = 0; i < valores.size(); ++i) q.Params(i).SetValue(valores.at(i));
        q.Open();
        return q;
    }
};

void Cachear(TVexoIBDatabase& conexao, const QString& sql, const QString& arquivo) {
    ConexaoPrivada c(conexao);
    TVexoIBQuery& q = c.Abrir(sql);
    const QString caminho = ArquivoCache(arquivo);
    const QString pasta = QFileInfo(caminho).absolutePath();
    QDir().mkpath(pasta);
    // Without the folder (no permission) the host's old copy stays in use.
    if (QFileInfo(pasta).isDir()) q.SaveToFile(caminho);
}

// A key of the ini file's "General" section. QSettings shows that section as
// its top-level keys. Names are matched without regard to case, as in the
// Windows ini files the host's installers write. QSettings reads an unquoted
// value with commas as a list; the setting is one text, so the pieces are put
// back together. (QSettings also reads a backslash as an escape: the host
// writes the file through QSettings, which doubles them.)
QString LerChaveGeral(const QString& chave, const QString& padrao) {
    const QSettings ini(ArquivoConfiguracao(), QSettings::IniFormat);
    for (const QString& k : ini.childKeys()) {
        if (k.compare(chave, Qt::CaseInsensitive) != 0) continue;
        const QVariant v = ini.value(k);
        if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
        return v.toString();
    }
    return padrao;
}

// Runs a reader of a cache file so that its error names the file: the user
// has to know which of the host's files to refresh.
template <class F>
auto NomeandoOArquivo(const QString& caminho, F ler) {
    try {
        return ler();
    } catch (const EDatabaseError& e) {
        if (e.Mensagem().contains(caminho)) throw;
        throw EDatabaseError(QStringLiteral("%1 (arquivo '%2')").arg(e.Mensagem(), caminho));
    } catch (const EConvertError& e) {
        throw EConvertError(QStringLiteral("%1 (arquivo '%2')").arg(e.Mensagem(), caminho));
    }
}

}  // namespace

// ---- table cache ----------------------------------------------------------

std::unique_ptr<TQTVAppDataSet> CarregarTabelaCache(const QString& arquivo) {
    auto tabela = std::make_unique<TQTVAppDataSet>();
    const QString caminho = ArquivoCache(arquivo);
    if (QFileInfo::exists(caminho)) tabela->LoadFromFile(caminho);
    return tabela;
}

QVariant LerValorCache(const QString& arquivo, const QString& campo, const QString& filtro) {
    const QString caminho = ArquivoCache(arquivo);
    if (!QFileInfo::exists(caminho)) return QVariant();
    return NomeandoOArquivo(caminho, [&] {
        TQTVAppDataSet tabela;
        tabela.LoadFromFile(caminho);
        if (!filtro.trimmed().isEmpty()) {
            tabela.SetFilter(filtro);
            tabela.SetFiltered(true);
        }
        tabela.First();
        const TField& f = tabela.FieldByName(campo);
        if (tabela.IsEmpty() || f.IsNull()) return QVariant::fromValue(nullptr);
        return f.Value();
    });
}

QDate DataZero() {
    return QDate(1899, 12, 30);
}

QDate DataServidor() {
    const QString caminho = ArquivoCache(QStringLiteral("seg00.data"));
    return NomeandoOArquivo(caminho, [&] {
        const auto tabela = CarregarTabelaCache(QStringLiteral("seg00.data"));
        if (!tabela->Active()) return DataZero();
        tabela->First();
        const QDate data = tabela->FieldByName(QStringLiteral("CURRENT_DATE")).AsDate();
        if (!data.isValid()) return DataZero();
        // Firebird's dates run from year 1 to 9999: any other date would fail
        // every statement that carries it, with a conversion error that does
        // not say where the date came from.
        if (data.year() < 1 || data.year() > 9999)
            throw EDatabaseError(QStringLiteral("A data do servidor (%1/%2/%3) não pode ser usada: "
                                                "o ano precisa estar entre 1 e 9999")
                                     .arg(data.day(), 2, 10, QLatin1Char('0'))
                                     .arg(data.month(), 2, 10, QLatin1Char('0'))
                                     .arg(data.year()));
        return data;
    });
}

// ---- configuration file ---------------------------------------------------

QString LerLojaPadrao() {
    return LerChaveGeral(QStringLiteral("StoreDefault"), QStringLiteral(QTV_LOJA_PADRAO));
}

QString LerBancoSuporte() {
    return LerChaveGeral(QStringLiteral("DBSuporte"), QStringLiteral(QTV_BANCO_SUPORTE));
}

// ---- cache refreshers -----------------------------------------------------

void CachearTiposPrest(TVexoIBDatabase& conexao) {
    Cachear(conexao, QStringLiteral("select * from tipos_prest order by descricao"), QStringLiteral("seg09.data"));
}

void CachearContasBancarias(TVexoIBDatabase& conexao) {
    Cachear(conexao, QStringLiteral("select * from contas_bancarias"), QStringLiteral("seg01.data"));
}

void CachearVendedores(TVexoIBDatabase& conexao) {
    Cachear(conexao,
            QStringLiteral("select distinct codigo, nome, funcao, cod_fornecedor from vendedores\n"
                           "where ativo = 'SIM'\n"
                           "order by nome"),
            QStringLiteral("seg04.data"));
}

// ---- one-value queries ----------------------------------------------------

double ConsultarValor(TVexoIBDatabase& conexao, const QString& sql, const QVariantList& valores) {
    ConexaoPrivada c(conexao);
    TVexoIBQuery& q = c.Abrir(sql, valores);
    return q.IsEmpty() ? 0.0 : q.Fields(0).AsFloat();
}

int ConsultarInteiro(TVexoIBDatabase& conexao, const QString& sql, const QVariantList& valores) {
    ConexaoPrivada c(conexao);
    TVexoIBQuery& q = c.Abrir(sql, valores);
    return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

QString ConsultarTexto(TVexoIBDatabase& conexao, const QString& sql, const QVariantList& valores) {
    ConexaoPrivada c(conexao);
    TVexoIBQuery& q = c.Abrir(sql, valores);
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// ---- lookups --------------------------------------------------------------

QString VendedoresDoCarregamento(QObject* conexao, int carregamento) {
    auto* db = qobject_cast<TVexoIBDatabase*>(conexao);
    if (!db) return QString();
    TVexoIBTransaction tr;
    tr.SetDefaultDatabase(db);
    TVexoIBQuery q;
    q.Database = db;
    q.Transaction = &tr;
    tr.SetActive(true);
    q.SQL().Add(QStringLiteral("select distinct v.nome from vendedores v"));
    q.SQL().Add(QStringLiteral("join lotes_mestre lm on lm.cod_vendedor = v.codigo"));
    q.SQL().Add(QStringLiteral("where lm.carregamento = :xcarregamento"));
    q.Params(0).SetAsInteger(carregamento);
    q.Open();
    QStringList nomes;
    for (q.First(); !q.Eof(); q.Next()) nomes << q.Fields(0).AsString();
    return nomes.join(QStringLiteral("; "));
}

bool CentroCustoFinal(TVexoIBDatabase& suporte, const QString& codigo) {
    // The code goes as a parameter: whatever the user typed in a cost-centre
    // field can then only change the pattern, never the statement.
    return ConsultarInteiro(suporte,
                            QStringLiteral("select count(codigo) from centro_custos where codigo like :xcodigo"),
                            {codigo + QLatin1Char('%')})
           == 1;
}

std::unique_ptr<TQTVAppDataSet> CentrosCustoDoTipo(TVexoIBDatabase& suporte, const QString& tipo) {
    ConexaoPrivada c(suporte);
    // A type without a root (or no such type) reads as the empty root, whose
    // pattern "%" offers every cost centre.
    TVexoIBQuery& q = c.Abrir(QStringLiteral("select * from centro_custos\n"
                                             "where codigo like coalesce((select raiz_centro_custo from tipos_prest\n"
                                             "                            where descricao = :xdescricao), '') || '%'\n"
                                             "order by codigo"),
                              {tipo});
    auto tabela = std::make_unique<TQTVAppDataSet>();
    tabela->CopyFrom(q);
    return tabela;
}

QString CodigoDoTextoSelecionado(const QString& texto) {
    const int traco = texto.indexOf(QLatin1String(" - "));
    return (traco < 0 ? texto : texto.left(traco)).trimmed();
}

TCentroCusto LerCentroCusto(TVexoIBDatabase& suporte, const QString& codigo) {
    ConexaoPrivada c(suporte);
    TVexoIBQuery& q = c.Abrir(
        QStringLiteral("select codigo, descricao, deb_cre, despesa from centro_custos where codigo = :xcodigo"), {codigo});
    TCentroCusto cc;
    if (q.IsEmpty()) return cc;
    cc.Encontrado = true;
    cc.Codigo = q.FieldByName(QStringLiteral("CODIGO")).AsString();
    cc.Descricao = q.FieldByName(QStringLiteral("DESCRICAO")).AsString();
    cc.DebCre = q.FieldByName(QStringLiteral("DEB_CRE")).AsString();
    cc.Despesa = q.FieldByName(QStringLiteral("DESPESA")).AsString();
    return cc;
}
