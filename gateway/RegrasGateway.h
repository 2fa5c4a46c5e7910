#pragma once
// The gateway's rules about what a request may reach: which database names
// it attaches to, and where memo files may live. Both decide on text alone,
// before anything is opened, so a refused request touches nothing.

#include "Erros.h"

#include <QString>
#include <QStringList>

// A request the gateway will not serve; the message says why.
class ERecusa : public EQTVErro {
public:
    explicit ERecusa(const QString& mensagem) : EQTVErro(mensagem, "ERecusa") {}
};

struct TServidorFirebird {
    QString Host = QStringLiteral("127.0.0.1");
    int Porta = 3050;
};

// "HOST/PORT" or "HOST" (port 3050); false when malformed.
bool LerServidorFirebird(const QString& texto, TServidorFirebird& servidor);

// The connection string the gateway attaches with, for the `db` field of a
// request:
//   - "host/port:path" or "host:path" must name the configured server (the
//     local names localhost, 127.0.0.1 and ::1 are one host; no port means
//     3050); the path may not name a further host;
//   - a name without a host is an embedded database, which checks no
//     password: accepted only when `confiarLocais`, and only as an absolute
//     path of this machine with no colon (no drive letter, no alias);
//   - protocol forms (inet://, xnet://, \\host\...) are refused.
// Raises ERecusa.
QString ResolverBanco(const QString& db, const TServidorFirebird& servidor, bool confiarLocais);

// The folder of the memo files for the `path` field, inside `raiz`. The
// field names a folder below the root: separators of either kind, a leading
// drive letter and "." are ignored, so "C:\QTV\Memos" and "/qtv/memos"
// become subfolders of the root; "..", hidden names and unusual characters
// are refused. Raises ERecusa.
QString ResolverPastaMemo(const QString& raiz, const QString& path);
// The same folder as names below the root, one per level, each checked.
QStringList PartesPastaMemo(const QString& path);

// The memo file name for the `cnpj` field: its digits and ".rtf". No digit,
// or more than 20, raises ERecusa.
QString NomeArquivoMemo(const QString& cnpj);

// True when the folder, once links are resolved, is the root or below it.
bool DentroDaRaiz(const QString& raiz, const QString& pasta);

// True for the loopback names and addresses.
bool HostLocal(const QString& host);
