/*
 * Splits a command line into names and values; Proxima() must succeed before the other calls,
 * since the position starts before the first argument.
 */
#include "LeitorOpcoes.h"

bool TLeitorOpcoes::Proxima() {
    if (++i_ >= args_.size()) return false;
    nome_ = args_.at(i_);
    valor_.clear();
    junto_ = false;
    const int igual = nome_.indexOf(QLatin1Char('='));
    if (nome_.startsWith(QLatin1String("--")) && igual > 0) {
        // Only the first "=" splits: "--db=a=b" gives "a=b".
        valor_ = nome_.mid(igual + 1);
        nome_ = nome_.left(igual);
        junto_ = true;
    }
    return true;
}

bool TLeitorOpcoes::Valor(QString& valor) {
    if (junto_) {
        valor = valor_;
        return true;
    }
    if (i_ + 1 >= args_.size()) return false;
    valor = args_.at(++i_);
    return true;
}
