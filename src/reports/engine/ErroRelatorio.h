#pragma once
// Errors of the report engine: a template that does not read, an expression
// that does not compile or evaluate, a data set that is not bound, an export
// that cannot write its file. The message names the object or the file, so
// the user (or the administrator reading the error log) knows what to fix.

#include "Erros.h"

class ERelatorio : public EQTVErro {
public:
    explicit ERelatorio(const QString& mensagem) : EQTVErro(mensagem, "ERelatorio") {}
};
