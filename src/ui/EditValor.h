#pragma once
// The money edit of every window: right-aligned, the decimal comma, a fixed
// number of decimals (two unless told), shown in Brazilian form (1.234,56)
// once the user leaves it or presses Enter.
//
// While typing, digits, one comma and the thousands points are accepted, and a
// minus sign in front; the keypad's point types the decimal comma, as users of
// Brazilian keyboards expect from amount fields.

#include <QLineEdit>
#include <QValidator>

class TValidadorValor : public QValidator {
    Q_OBJECT
public:
    explicit TValidadorValor(int decimais, QObject* parent = nullptr);
    void SetDecimais(int decimais) { decimais_ = decimais; }
    State validate(QString& texto, int& posicao) const override;

private:
    int decimais_;
};

class TEditValor : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditValor(QWidget* parent = nullptr);

    int Decimais() const { return decimais_; }
    void SetDecimais(int decimais);  // reformats the value shown

    // The typed amount; an empty or unreadable text is 0.
    double Valor() const;
    void SetValor(double valor);

    // The text the edit shows for an amount: FormatarMascara with
    // "#,###,###,##0" and the decimals ("1.234,56" for two).
    static QString Formatar(double valor, int decimais);

signals:
    // The amount changed through typing or SetValor.
    void ValorAlterado(double valor);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    void Reformatar();
    int decimais_ = 2;
    TValidadorValor* validador_;
};
