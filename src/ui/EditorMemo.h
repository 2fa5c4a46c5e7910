#pragma once
// The memo editor's document (a QTextEdit's) and the memo the data layer
// stores as RTF (MemoRtf.h): paragraphs, line breaks, bold, italic and
// underline pass both ways; anything else the editor may hold (fonts,
// colours, images) is not part of a memo.

#include "MemoRtf.h"

class QTextDocument;

TMemoRico MemoDoDocumento(const QTextDocument& documento);
// Replaces the document's content with the memo.
void CarregarMemo(QTextDocument& documento, const TMemoRico& memo);
