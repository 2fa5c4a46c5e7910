#pragma once
// The HTTP client of the multi-tier mode and of the memo service: form posts
// over HTTP or HTTPS, optionally through a proxy with basic authentication.
//
// One client keeps its connection to the server open between posts (HTTP
// keep-alive), so a window that runs ten statements opens one connection.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// Form fields in the order they are sent.
using TCamposFormulario = QList<QPair<QString, QString>>;

// application/x-www-form-urlencoded text of the fields, in their order, UTF-8,
// every byte but letters, digits and "-._~" percent-encoded.
QByteArray CodificarFormulario(const TCamposFormulario& campos);

struct TRespostaHttp {
    int Status = 0;
    QByteArray Corpo;
};

class TClienteHttp {
public:
    TClienteHttp();
    ~TClienteHttp();
    TClienteHttp(const TClienteHttp&) = delete;
    TClienteHttp& operator=(const TClienteHttp&) = delete;

    // Without `usar` every proxy setting is cleared and authentication is off.
    // A non-empty user switches basic authentication on.
    void DefinirProxy(bool usar, const QString& host, int porta, const QString& usuario, const QString& senha);
    bool UsandoProxy() const { return !proxyHost_.isEmpty(); }
    bool AutenticandoNoProxy() const { return UsandoProxy() && !proxyUsuario_.isEmpty(); }

    // How long one read may wait for the server, in milliseconds.
    void DefinirTempoLeitura(int ms);
    int TempoLeitura() const { return tempoLeituraMs_; }

    // The largest answer body accepted; a longer one fails the post.
    void DefinirLimiteResposta(qint64 bytes) { limiteResposta_ = bytes; }
    qint64 LimiteResposta() const { return limiteResposta_; }

    // Posts the fields to an absolute http:// or https:// address and returns
    // the answer, whatever its status. A failure to reach the server, a
    // broken connection or an answer over the limit raise EDatabaseError.
    // For HTTPS the server's certificate is checked against the system's
    // authorities, or against the file named by QTV_CA_FILE.
    TRespostaHttp Postar(const QString& url, const TCamposFormulario& campos);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString proxyHost_;
    int proxyPorta_ = 0;
    QString proxyUsuario_;
    QString proxySenha_;
    int tempoLeituraMs_ = 120000;
    qint64 limiteResposta_ = qint64(512) * 1024 * 1024;
};
