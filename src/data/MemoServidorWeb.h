#pragma once
// Customer memos kept as RTF by the memo service that runs beside the
// multi-tier gateway ("qtvwebservermemo.exe", operations "setmemo" and
// "getmemo"). The windows pass the memo editor's content in and out
// (MemoRtf.h); the file "memo.rtf" in the host directory carries it on the
// way, as the host's other programs expect to find it there.
//
// Besides the service's own fields every request carries the connection's
// database name, user and password ("db", "u", "p"), which the service checks
// before it touches any memo.

#include "MemoRtf.h"

#include <QString>

class TVexoIBDatabase;

// The service address of an operation: the connection's multi-tier URL base
// with "/" appended when missing, "qtvwebservermemo.exe/" and the operation.
QString EnderecoMemo(const TVexoIBDatabase& conexao, const QString& operacao);

// Saves the memo as RTF to "memo.rtf", reads it back and posts it with the
// memo folder (setting "caminho_memo") and the CPF/CNPJ as typed to
// "setmemo". `resposta` receives the service's answer. Failures raise.
void GravarMemo(TVexoIBDatabase& conexao, const QString& cpfCnpj, const TMemoRico& memo, QString& resposta);

// Asks "getmemo" for the memo of the CPF/CNPJ (digits only), writes the
// answer to "memo.rtf" and reads that file into `memo`: an RTF of any
// program gives its text and styles, an unknown customer an empty memo.
// Never raises: `mensagem` is "Memo carregado", or "Memo não carregado: "
// and the reason; on failure `memo` is left as it was.
void LerMemo(TVexoIBDatabase& conexao, const QString& cpfCnpj, TMemoRico& memo, QString& mensagem);
