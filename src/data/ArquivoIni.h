#pragma once
// The host's configuration file read and written as the plain INI file it is:
// "[Section]" lines and "key=value" lines, taken verbatim. Windows' profile
// routines, which the host and its installers use, know no escapes: a
// backslash, a comma or a semicolon inside a value is just a character, so
// "DBSuporte=D:\QTV\Dados\X.FDB" reads as it is written.
//
// Section and key names match without regard to case; names and values are
// trimmed of blanks; the first of two equal keys counts. Lines starting with
// ";" or "#" are comments. Writing keeps every other line of the file as it
// was.

#include <QString>
#include <QStringList>

class TArquivoIni {
public:
    // A missing or unreadable file reads as an empty one. The text is UTF-8;
    // a file that is not (one saved by a Windows editor in its code page)
    // reads as Latin-1.
    static TArquivoIni Ler(const QString& caminho);
    static TArquivoIni DoTexto(const QByteArray& texto);

    bool Tem(const QString& secao, const QString& chave) const;
    // The value, or `padrao` when the key is missing.
    QString Texto(const QString& secao, const QString& chave, const QString& padrao = QString()) const;
    // As the host reads its booleans: see ValorBooleanoIni.
    bool Booleano(const QString& secao, const QString& chave, bool padrao = false) const;
    // A value that is not a whole number reads as `padrao`.
    int Inteiro(const QString& secao, const QString& chave, int padrao = 0) const;

    // Replaces the key's value in place, or adds the key at the end of its
    // section (the section at the end of the file when missing).
    void Definir(const QString& secao, const QString& chave, const QString& valor);
    // Written as the host writes them: "1" or "0".
    void DefinirBooleano(const QString& secao, const QString& chave, bool valor);

    QByteArray ParaTexto() const;
    // Replaces the file; raises EQTVErro when it cannot be written.
    void Gravar(const QString& caminho) const;

private:
    // The line of the key in the section, or -1; `fimDaSecao` receives the
    // line after the section's last key (-1 when there is no such section).
    int Localizar(const QString& secao, const QString& chave, int* fimDaSecao = nullptr) const;

    QStringList linhas_;
    QString fimDeLinha_ = QStringLiteral("\r\n");
};

// A boolean of the configuration file: "1" and "0" as the host writes them;
// "true"/"false", "sim"/"não" and "-1" as people and other tools write them;
// any other number is true when it is not zero, and any other non-blank
// text is true. A blank value gives `padrao`.
bool ValorBooleanoIni(const QString& valor, bool padrao = false);
