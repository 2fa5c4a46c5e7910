#pragma once
// An amount of money in words, as receipts print it (Brazilian Portuguese).
//
// The writing follows the usual receipt style:
//   - every word starts with a capital letter except the connectors "e" and
//     "de": "Dois Reais e Cinquenta Centavos";
//   - inside a group of three digits hundreds, tens and units are joined by
//     " e ": "Cento e Vinte e Um"; 100 alone is "Cem", 1000 is "Mil";
//   - the groups (bilhões, milhões, mil, the rest) are separated by ", ",
//     except that the last group is joined by " e " when it is below one
//     hundred or a whole hundred: "Mil, Duzentos e Trinta e Quatro",
//     "Mil e Cinco", "Um Milhão e Quinhentos Mil";
//   - a whole number of millions or billions takes "de": "Um Milhão de Reais";
//   - "Real"/"Reais" and "Centavo"/"Centavos" by number, the cents joined by
//     " e "; an amount below one real is the cents alone ("Um Centavo");
//   - zero is "Zero Reais"; a negative amount starts with "Menos ".
// The amount is rounded to cents the way the money mask shows it, so the words
// always match the figure printed beside them. Amounts from one trillion up
// raise EConvertError.

#include <QString>

QString ValorPorExtenso(double valor);
