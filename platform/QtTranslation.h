#pragma once
// Qt's own texts in Russian: the file dialogs ("Имя файла:", "Отмена",
// the list's headings and "Папка"), the context menus of the text fields
// ("Копировать", "Вставить") and the standard buttons. The catalogue comes
// with Qt's translations (Debian: qt6-translations-l10n); where it is
// missing, Qt's texts stay English and the program runs as before. Dates and
// file kinds in the file dialog's list follow the system's locale.

namespace platform {

// Loads Qt's base catalogue for Russian from Qt's translations folder and
// installs it in the application, with the few file-list texts that the
// catalogue lacks, once; true when the catalogue is in force.
bool InstallQtTranslation();

} // namespace platform
