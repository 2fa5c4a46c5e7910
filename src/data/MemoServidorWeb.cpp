#include "MemoServidorWeb.h"

#include "Ambiente.h"
#include "Cache.h"
#include "ClienteHttp.h"
#include "Erros.h"
#include "ServidorWeb.h"
#include "Texto.h"
#include "VexoIBDatabase.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString ArquivoMemo() {
    return QDir(DiretorioHost()).filePath(QStringLiteral("memo.rtf"));
}

void GravarArquivo(const QString& caminho, const QByteArray& dados) {
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw EQTVErro(QStringLiteral("Não foi possível gravar '%1': %2").arg(caminho, f.errorString()));
}

QByteArray LerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EQTVErro(QStringLiteral("Não foi possível ler '%1': %2").arg(caminho, f.errorString()));
    return f.readAll();
}

// The memo folder the host configured; a missing cache file or setting
// sends an empty folder and the service uses its own.
QString CaminhoMemo() {
    const QVariant v = LerValorCache(QStringLiteral("seg05.data"), QStringLiteral("caminho_memo"));
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// The service's answer as it came: a memo is a file of bytes (RTF may carry
// 8-bit characters of its code page), not UTF-8 text.
QByteArray Postar(const TVexoIBDatabase& conexao, const QString& operacao, TCamposFormulario campos) {
    // The service lets in only a user the database server knows, checked on
    // the connection's own database, as a login is.
    campos.append({QStringLiteral("db"), conexao.DatabaseName});
    campos.append({QStringLiteral("u"), conexao.Param(QStringLiteral("user_name"))});
    campos.append({QStringLiteral("p"), conexao.Param(QStringLiteral("password"))});
    const TVexoMultiTierProps& p = conexao.VexoMultiTierProps;
    TClienteHttp http;
    http.DefinirProxy(p.UseProxy, p.ProxyHost, p.ProxyPort, p.ProxyUser, p.ProxyPass);
    TRespostaHttp r;
    {
        TEsperaServidorWeb espera(p.ShowWait);
        r = http.Postar(EnderecoMemo(conexao, operacao), campos);
    }
    const QString texto = QString::fromUtf8(r.Corpo);
    if (EhPaginaDeErro(texto)) throw EQTVErro(MensagemDaPaginaDeErro(texto));
    if (r.Status < 200 || r.Status > 299)
        throw EQTVErro(QStringLiteral("o serviço de memos respondeu com o código %1 (%2)")
                           .arg(r.Status)
                           .arg(texto.left(200).trimmed()));
    return r.Corpo;
}

}  // namespace

QString EnderecoMemo(const TVexoIBDatabase& conexao, const QString& operacao) {
    QString base = conexao.VexoMultiTierProps.URLBase;
    if (base.trimmed().isEmpty())
        throw EQTVErro(QStringLiteral("Endereço do servidor web (URLBase) não configurado em QTV.ini"));
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base + QStringLiteral("qtvwebservermemo.exe/") + operacao;
}

void GravarMemo(TVexoIBDatabase& conexao, const QString& cpfCnpj, const TMemoRico& memo, QString& resposta) {
    const QString arquivo = ArquivoMemo();
    GravarArquivo(arquivo, EscreverRtf(memo));
    // What we write is 7-bit RTF: the file's bytes are its text.
    const QString rtf = QString::fromLatin1(LerArquivo(arquivo));
    resposta = QString::fromUtf8(Postar(
        conexao, QStringLiteral("setmemo"),
        {{QStringLiteral("path"), CaminhoMemo()}, {QStringLiteral("cnpj"), cpfCnpj}, {QStringLiteral("memo"), rtf}}));
}

void LerMemo(TVexoIBDatabase& conexao, const QString& cpfCnpj, TMemoRico& memo, QString& mensagem) {
    try {
        const QByteArray rtf =
            Postar(conexao, QStringLiteral("getmemo"),
                   {{QStringLiteral("path"), CaminhoMemo()}, {QStringLiteral("cnpj"), SomenteDigitos(cpfCnpj)}});
        const QString arquivo = ArquivoMemo();
        GravarArquivo(arquivo, rtf);
        memo = LerRtf(LerArquivo(arquivo));
        mensagem = QStringLiteral("Memo carregado");
    } catch (const EQTVErro& e) {
        mensagem = QStringLiteral("Memo não carregado: ") + e.Mensagem();
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("Memo não carregado: ") + QString::fromLocal8Bit(e.what());
    }
}
