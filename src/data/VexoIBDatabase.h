#pragma once
// Connection and transaction over the Firebird client library.
//
// A connection is one attachment; it can carry several transactions at once,
// each a real Firebird transaction. The module's idiom before every statement
// is: transaction inactive, active again, run, commit.
//
// In multi-tier mode (VexoMultiTierProps.Active, read from QTV.ini at every
// connect when UseRegProps) there is no attachment: connecting is at most a
// login request to the gateway (AlwaysConnected) and queries post their
// statements to it. The gateway commits every statement on its own, so the
// statement idiom's restart and commit do nothing there; only an explicit
// StartTransaction (an operation that must commit whole or not at all)
// opens a transaction on the gateway, whose token the statements of the
// transaction's queries carry until Commit or Rollback ends it.

#include "VexoIBClasses.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class TVexoIBTransaction;
class TOperacaoDinheiro;
struct TRespostaHttp;
namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

class TVexoIBDatabase : public QObject {
    Q_OBJECT
    // Seen through the meta-object system by code that cannot name the class
    // (the host, tests that load the plug-in).
    Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
public:
    explicit TVexoIBDatabase(QObject* parent = nullptr);
    ~TVexoIBDatabase() override;  // disconnects

    // A file path (embedded engine) or "host/port:path" / "host:path" (server).
    QString DatabaseName;
    // Lines "name=value"; the module uses "user_name" and "password".
    QStringList Params;
    bool LoginPrompt = false;  // never prompts; kept for the host's settings
    int SQLDialect = 3;
    bool UseRegProps = true;  // read the multi-tier settings at every connect
    bool AlwaysConnected = false;
    TVexoMultiTierProps VexoMultiTierProps;
    // Seconds a statement waits on a row locked by another transaction before
    // it fails with a lock-conflict error. Never 0 or negative: a clerk must
    // get an error, not a window that hangs.
    int LockTimeout = 10;

    void SetConnected(bool conectar);
    bool Connected() const;
    void Open() { SetConnected(true); }
    // Creates a new database at DatabaseName (character set UTF8, dialect 3)
    // with the credentials of Params and leaves this connection attached to it.
    void CreateDatabase();
    void Close() { SetConnected(false); }

    // The value of a "name=value" line of Params, name without regard to case.
    QString Param(const QString& nome) const;
    // The user Firebird knows this connection by (upper case, trimmed).
    QString UsuarioConectado() const;

    // Runs one statement outside any query, in a transaction of its own that
    // commits when it succeeds. Used by the schema script runner for DDL.
    void ExecutarDireto(const QString& sql);

    // Direct mode only; for the data layer's own classes.
    Firebird::IAttachment* Anexo() const;
    // Counts the attachments made: a statement prepared on an earlier one is
    // not used again.
    quint64 Geracao() const;

    // Multi-tier mode: posts the fields to URL base + "/" + WebServer + "/" +
    // `operacao` on this connection's HTTP client, with its proxy settings
    // and wait window. An HTTP failure raises EDatabaseError.
    TRespostaHttp PostarNoGateway(const QString& operacao, const QList<QPair<QString, QString>>& campos);

signals:
    // Right before the attachment goes: what depends on it lets go first.
    void AntesDeDesconectar();

private:
    friend class TVexoIBTransaction;
    // Multi-tier mode: the login of the gateway, or none without AlwaysConnected.
    void ConectarRemoto();
    void Registrar(TVexoIBTransaction* t);
    void Desregistrar(TVexoIBTransaction* t);
    struct Impl;
    std::unique_ptr<Impl> d;
};

class TVexoIBTransaction : public QObject {
    Q_OBJECT
public:
    explicit TVexoIBTransaction(QObject* parent = nullptr);
    ~TVexoIBTransaction() override;  // rolls back what is not committed

    void SetDefaultDatabase(TVexoIBDatabase* db);
    TVexoIBDatabase* DefaultDatabase() const { return db_; }

    // false: rolls back work not committed (nothing when inactive).
    // true: connects the database when needed, then starts when not running.
    // In multi-tier mode true does nothing: a transaction is active there
    // only between StartTransaction and its Commit or Rollback.
    void SetActive(bool ativo);
    bool Active() const;
    // Multi-tier mode: opens a transaction on the gateway; Commit and
    // Rollback end it, and without one they do nothing, as the statement
    // idiom expects there.
    void StartTransaction();
    void Commit();
    void Rollback();

    Firebird::ITransaction* Handle() const { return tra_; }
    // Direct mode: the next start is a read-only transaction, which commits
    // without writing anything to the database (a read-write one marks its
    // end on disk). A write in it fails with Firebird's read-only error.
    bool SomenteLeitura = false;
    // Multi-tier mode: the gateway's token of the running transaction, or
    // empty. The queries of this transaction send it with their statements.
    const QString& TokenRemoto() const { return token_; }

    // Started as a snapshot (concurrency) instead of read committed: every
    // statement sees the database as it was when the transaction started,
    // and a change to a row another transaction changed since is a
    // conflict.
    bool Instantanea = false;

    // Held by an operation (TOperacaoDinheiro): the statement idiom neither restarts
    // nor commits it and opening a query does not commit it; only the
    // operation ends it. Commit, Rollback and SetActive(false) on it are
    // programming errors.
    bool EmOperacao() const { return operacao_ != nullptr; }
    TOperacaoDinheiro* Operacao() const { return operacao_; }

private:
    friend class TVexoIBDatabase;
    friend class TOperacaoDinheiro;
    bool MultiCamadas() const;
    void Descartar();  // the connection is going away: roll back and forget
    void ExigirLivre(const char* acao) const;
    // Multi-tier mode: opens a transaction on the gateway, or with
    // `juntarA` (another database's token on the same gateway) joins this
    // database to that transaction, when the gateway can.
    void IniciarRemota(const QString& juntarA);
    // Multi-tier mode: the end of the gateway's transaction ("commit" or
    // "rollback"); the token is gone whatever the answer.
    void EncerrarRemota(const QString& operacao);
    TVexoIBDatabase* db_ = nullptr;
    Firebird::ITransaction* tra_ = nullptr;
    QString token_;
    TOperacaoDinheiro* operacao_ = nullptr;
    // Multi-tier mode: the token is another database's transaction on the
    // gateway, which this database joined; it ends with that one.
    bool juntada_ = false;
};
