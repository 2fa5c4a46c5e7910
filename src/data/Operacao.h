#pragma once
// One transaction for an operation that moves money: a closing, a
// restoration, an anticipation or its cancellation, a re-posting of
// commissions. Every statement of the operation runs in it, on every
// database the operation writes into, and either all of them commit or none
// does.
//
//     TOperacaoDinheiro op(sessao.AIBQTV());
//     TComando c(op.Transacao());
//     c.Executar(...);             // not committed
//     TComando f(op.Juntar(db2));  // a branch's database joins
//     f.Executar(...);
//     op.Commit();                 // two-phase when a second database joined
//
// Leaving the scope without Commit (an error, an early return) rolls the
// whole operation back. The statements of the operation run through the
// ordinary idiom (AbrirSQL, ExecutarSQL, TComando, the ledger writers): on a
// transaction held by an operation the idiom neither restarts nor commits,
// and opening a select does not commit either.
//
// A second database joins with a transaction of its own, started when it
// joins; the commit is two-phase: every part is prepared (the client
// library's prepare) before any is committed. (The library's own join
// object is not used: committing one that spans three databases crashed
// the process.) A process that dies between the two phases
// leaves the prepared transactions in limbo, which the database
// administrator resolves with gfix -two_phase / -rollback (the server lists
// them with gfix -list).
//
// In multi-tier mode the operation's transaction is one of the gateway's
// (its token travels with every statement), committed or rolled back over
// HTTP. A database behind the same gateway joins that transaction there
// (the gateway commits it in two phases, as direct mode does), and the one
// commit ends both. A database behind another gateway, or a gateway that
// cannot join, gets a transaction of its own, and the two are committed one
// after the other.
//
// For tests: with QTV_PARAR_APOS_COMANDO=k in the environment, the process
// kills itself (SIGKILL) right after the k-th statement run inside an
// operation, which lets a test stop an operation at every point of it; with
// QTV_PAUSAR_APOS_COMANDO=k it stops itself (SIGSTOP) there instead, holding
// its transaction open until the test lets it go on (SIGCONT).

#include <QString>

#include "Erros.h"

#include <memory>
#include <vector>

class EIBError;
class TVexoIBDatabase;
class TVexoIBTransaction;

class TOperacaoDinheiro {
public:
    // Starts the transaction on `banco` (connecting it when needed): read
    // committed, or a snapshot with `instantanea` (every read of the
    // operation sees the same state, and what it deletes is what it read).
    explicit TOperacaoDinheiro(TVexoIBDatabase& banco, bool instantanea = false);
    ~TOperacaoDinheiro();  // rolls back unless committed
    TOperacaoDinheiro(const TOperacaoDinheiro&) = delete;
    TOperacaoDinheiro& operator=(const TOperacaoDinheiro&) = delete;

    // The transaction on the database the operation started on.
    TVexoIBTransaction& Transacao();
    // `outro` joins the operation (connected when needed); the same database
    // asked for again returns the transaction it already has.
    TVexoIBTransaction& Juntar(TVexoIBDatabase& outro);

    // Commits everything (two-phase when more than one database joined).
    // A part whose connection went away stops the commit: everything is
    // rolled back.
    // After a failing commit the operation is rolled back.
    void Commit();
    // Discards everything; nothing when already ended.
    void Rollback();
    bool Ativa() const { return ativa_; }

    // Statements run inside operations in this process so far.
    static long long ComandosExecutados();
    // Called by the data layer after every statement run inside an operation.
    static void ComandoExecutado();

private:
    void Encerrar();  // forgets the handles after commit or rollback
    std::vector<std::unique_ptr<TVexoIBTransaction>> tr_;
    bool ativa_ = false;
};

// An operation that did not start because the load is not in the state it
// needs or someone else is working on it: nothing was changed. The text is
// for the clerk; the command-line tool ends with exit code 3.
class EOperacaoRecusada : public EQTVErro {
public:
    explicit EOperacaoRecusada(const QString& mensagem) : EQTVErro(mensagem, "Exception") {}
};

// Multi-tier mode: the commit of one database's transaction of the gateway
// went through and a later one failed (and was rolled back). Part of the
// operation is in the books: the text says which database has it and which
// does not, for the clerk to check; "nothing was posted" would be untrue.
class EConfirmacaoParcial : public EQTVErro {
public:
    explicit EConfirmacaoParcial(const QString& mensagem) : EQTVErro(mensagem, "Exception") {}
};

// A wait for rows that another transaction holds that ran out, or a
// collision with another transaction's change: what a second clerk gets
// while someone else closes or restores the same load.
bool ConflitoDeTrava(const EIBError& e);

class TComando;

// The first statement of an operation that needs a load left as it is:
// takes the load's closed batches (`fechados`) or its open ones, in the
// operation's transaction behind `c`, and returns how many it took. A
// closing or restoration of the load running meanwhile holds them: after
// the lock time-out this refuses with EOperacaoRecusada ("O carregamento N
// está sendo finalizado/restaurado por outro usuário"), the server's text
// going to the log under `modulo`.
int TomarLotesDaCarga(TComando& c, int carregamento, bool fechados, const QString& modulo);
