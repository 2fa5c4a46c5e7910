#include "LogErro.h"

#include "Ambiente.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

const QLatin1String FIM_DE_LINHA("\r\n");
const QLatin1String NULO_ENTRE_ASPAS("\"*** null ***\"");
const QLatin1String INICIO_COLUNA("validation error for column ");

// "Tipo de Erro" -> "Tipo de Erro.........: ": every label ends in the same
// column, 21 characters before the colon.
QString Rotulo(const QString& nome) {
    return nome.leftJustified(21, QLatin1Char('.')) + QStringLiteral(": ");
}

// Firebird separates the lines of its messages with a bare line feed; the
// log's lines all end in CRLF.
QString ComFimDeLinhaDoLog(const QString& texto) {
    QString s = texto;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1String("\n"), FIM_DE_LINHA);
    return s;
}

}  // namespace

void GravarLogErro(const QString& mensagem, const QString& classe, const QString& foco, const QString& modulo) {
    try {
        const QString caminho = QDir(DiretorioHost()).filePath(QStringLiteral("QTVError.log"));
        const bool existia = QFileInfo::exists(caminho);
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append)) return;

        QStringList linhas;
        if (existia)
            linhas << QString() << QString(62, QLatin1Char('-')) << QString();
        else
            linhas << QString(62, QLatin1Char('=')) << QString();
        const QDateTime agora = QDateTime::currentDateTime();
        linhas << Rotulo(QStringLiteral("DATA/HORA")) + agora.toString(QStringLiteral("dd/MM/yyyy")) +
                      QLatin1Char(' ') + agora.toString(QStringLiteral("HH:mm:ss"))
               << Rotulo(QStringLiteral("Tipo de Erro")) + classe
               << Rotulo(QStringLiteral("Descrição")) + ComFimDeLinhaDoLog(mensagem)
               << Rotulo(QStringLiteral("Objeto com foco")) + foco << Rotulo(QStringLiteral("Módulo")) + modulo
               << QString();
        const QByteArray bytes = (linhas.join(FIM_DE_LINHA) + FIM_DE_LINHA).toUtf8();
        arquivo.write(bytes);
        arquivo.close();
    } catch (...) {
        // The log is a courtesy to the administrator; the user's message is
        // shown whether or not it could be written.
    }
}

bool ErroNulo(const QString& mensagem) {
    return mensagem.contains(NULO_ENTRE_ASPAS);
}

QString ColunaDoErroNulo(const QString& mensagem) {
    const int nulo = mensagem.indexOf(NULO_ENTRE_ASPAS);
    if (nulo < 0) return QString();
    const int marca = mensagem.lastIndexOf(INICIO_COLUNA, nulo);
    if (marca < 0) return QString();
    const int inicio = marca + INICIO_COLUNA.size();
    // The comma that closes the column name is the last one before the value:
    // a quoted column name may itself hold a comma.
    const int virgula = mensagem.lastIndexOf(QLatin1Char(','), nulo);
    if (virgula < inicio) return QString();
    return mensagem.mid(inicio, virgula - inicio);
}

QString TextoErroNulo(const QString& coluna) {
    return QStringLiteral("O campo ") + coluna + QStringLiteral(" não pode ficar nulo.");
}
