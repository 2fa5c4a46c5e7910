#pragma once
// What the multi-tier tests share: a small HTTP server inside the test (to
// play a gateway that answers badly, or a proxy), a free loopback port, and a
// private Firebird server for the tests that need passwords checked.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// An HTTP server on 127.0.0.1 and a free port, serving every POST with the
// given function on a thread of its own, and remembering what it received.
class TServidorHttpTeste {
public:
    struct Pedido {
        std::string Caminho;
        std::string Corpo;
        std::string AutorizacaoProxy;  // the Proxy-Authorization header, if any
    };
    using TResponder = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit TServidorHttpTeste(TResponder responder);
    ~TServidorHttpTeste();

    int Porta() const { return porta_; }
    QString Url() const;  // "http://127.0.0.1:<porta>"
    std::vector<Pedido> Pedidos() const;

private:
    std::unique_ptr<httplib::Server> servidor_;
    std::thread linha_;
    int porta_ = 0;
    mutable std::mutex trava_;
    std::vector<Pedido> pedidos_;
};

// A loopback TCP port nobody listens on right now.
int PortaLivre();

// A Firebird server of the test's own: a private root directory (its
// firebird.conf, a security database with the users given, the lock files)
// and /usr/sbin/firebird listening on 127.0.0.1 and a free port. It is
// stopped by its process id, with SIGTERM, when the object goes.
class TServidorFirebirdTeste {
public:
    // Users as "NAME=password"; SYSDBA is always "masterkey".
    TServidorFirebirdTeste(const QString& diretorio, const QStringList& usuarios);
    ~TServidorFirebirdTeste();

    bool Pronto() const { return pronto_; }
    const QString& Erro() const { return erro_; }
    int Porta() const { return porta_; }
    // "127.0.0.1/<porta>:<caminho>"
    QString NomeBanco(const QString& caminho) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    bool pronto_ = false;
    QString erro_;
    int porta_ = 0;
};
