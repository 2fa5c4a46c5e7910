#pragma once
// An edit that keeps its text in upper case as it is typed, the cursor where
// the user left it: the codes, names and descriptions the host stores in
// upper case.

class QLineEdit;

void ManterMaiusculas(QLineEdit* campo);
