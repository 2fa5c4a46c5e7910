#pragma once
// Walking a program's command line one option at a time, "--nome valor" and
// "--nome=valor" alike. Each program says what its options mean and words
// its own errors.

#include <QString>
#include <QStringList>

class TLeitorOpcoes {
public:
    explicit TLeitorOpcoes(const QStringList& argumentos) : args_(argumentos) {}

    // Moves to the next option; false when the line is over.
    bool Proxima();
    // The option's name without a joined value ("--db" of "--db=x").
    const QString& Nome() const { return nome_; }
    // The argument as it was typed.
    const QString& Original() const { return args_.at(i_); }
    // Whether the value came joined to the name ("--nome=valor").
    bool ValorJunto() const { return junto_; }
    // The option's value: the joined one, or else the next argument, which
    // is then consumed. False when there is none.
    bool Valor(QString& valor);

private:
    QStringList args_;
    int i_ = -1;
    QString nome_;
    QString valor_;
    bool junto_ = false;
};
