#pragma once
// The transactions the gateway keeps open between requests for its clients
// (the "begin", "commit" and "rollback" operations, GatewayQtv.h).
//
// A transaction is one Firebird transaction on one attachment taken from the
// pool, which it holds until it ends; it is known by a token of 128 random
// bits, bound to the key of the credentials that opened it (database, user,
// password), so a token is worth nothing with another user's or another
// database's credentials. Another database of the same user and password
// may join it ("begin" with the token): the transaction then spans both
// attachments (TOperacaoDinheiro, as in the module's direct mode), its
// commit prepares every part before committing any (two-phase), and the
// token is good with the credentials of each database that joined. It ends by commit, by rollback, or after PrazoMs
// without a request (rolled back); HTTP connections do not matter, since a
// client may reconnect between two statements. A token that ended is
// remembered for a while, so its refusal can say why.

#include "Operacao.h"
#include "PoolAnexos.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class TVexoIBDatabase;
class TVexoIBTransaction;

struct TLimitesTransacoes {
    int PorUsuario = 4;
    int Total = 32;
    int PrazoMs = 30000;
};

class TTransacoesHttp {
public:
    explicit TTransacoesHttp(TLimitesTransacoes limites);
    ~TTransacoesHttp();  // rolls back what is still open
    TTransacoesHttp(const TTransacoesHttp&) = delete;
    TTransacoesHttp& operator=(const TTransacoesHttp&) = delete;

    const TLimitesTransacoes& Limites() const { return limites_; }

    struct TTransacao {
        QString token;
        QString chave;    // of the database it was opened on
        QString usuario;  // database and user, for the bound per user
        TPoolAnexos::TEmprestimo anexo;
        // The transaction on the first database and on each that joined.
        std::unique_ptr<TOperacaoDinheiro> op;
        struct TJunta {
            QString chave;
            TPoolAnexos::TEmprestimo anexo;
        };
        std::vector<TJunta> juntas;
        std::mutex uso;  // one request at a time
        std::chrono::steady_clock::time_point ultimoUso;

        bool Conhece(const QString& chave) const;
        // The attachment and the part of the transaction of a database it
        // knows.
        TVexoIBDatabase& Banco(const QString& chave);
        TVexoIBTransaction& Parte(const QString& chave);
    };

    // A place for one more transaction of the user, or the refusal's text.
    bool ReservarVaga(const QString& usuario, QString& recusa);
    void CancelarVaga(const QString& usuario);
    // Starts the transaction on the attachment (with a reservation taken) and
    // returns its token.
    QString Abrir(const QString& chave, const QString& usuario, TPoolAnexos::TEmprestimo anexo);

    // The open transaction of the token when the key is its own; otherwise
    // null and the refusal's text.
    std::shared_ptr<TTransacao> Achar(const QString& token, const QString& chave, QString& recusa);
    // `chave`'s database joins the open transaction of `token` on `anexo`:
    // the same user and password, another database. Returns 200, or 403
    // (unknown or ended, other credentials) or 409 (busy) with the refusal's
    // text. A database that is part of it already keeps its attachment, and
    // `anexo` is left to the caller.
    int Juntar(const QString& token, const QString& chave, TPoolAnexos::TEmprestimo& anexo, QString& recusa);
    // Ends it (after a commit, a rollback or a broken connection): its
    // attachments go back to the pool, or are closed when `quebrado`.
    void Encerrar(const std::shared_ptr<TTransacao>& t, const QString& motivo, bool quebrado = false);

    // Told of each transaction rolled back for its idle time, after the
    // rollback (the gateway's log). Set before the first transaction opens.
    void AoVencer(std::function<void(const TTransacao&)> aviso) { aoVencer_ = std::move(aviso); }

    // Rolls back every open transaction (the stop of the program).
    void DesfazerTodas();
    int Abertas() const;

private:
    void Zelar();
    void Lembrar(const QString& token, const QString& motivo);

    TLimitesTransacoes limites_;
    mutable std::mutex trava_;
    std::map<QString, std::shared_ptr<TTransacao>> abertas_;
    std::map<QString, int> porUsuario_;  // open and reserved
    int total_ = 0;                      // open and reserved
    std::map<QString, std::pair<QString, std::chrono::steady_clock::time_point>> encerradas_;
    std::condition_variable sinal_;
    bool parando_ = false;
    std::function<void(const TTransacao&)> aoVencer_;
    std::thread zelador_;
};
