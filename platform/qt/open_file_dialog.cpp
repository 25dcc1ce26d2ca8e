// GetOpenFileName on the desktop: Qt's own file dialog (the same on every desktop), with the
// program's title, filters, proposed name and starting folder, and the folder it ended in.
#include "platform/qt/open_file_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>

#include "platform/core/backend.h"
#include "platform/qt/window_widgets.h"

namespace {

QString CaseFreePattern(const QString& pattern) {
    // On Windows "*.*" matches every name, with or without a dot.
    if (pattern == QStringLiteral("*.*")) return QStringLiteral("*");
    QString wildcard;
    for (const QChar c : pattern) {
        if (c.toLower() == c.toUpper()) {
            wildcard += c;
        } else {
            wildcard += QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
        }
    }
    return wildcard;
}

std::string HostPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Qt's own provider opens every file the dialog lists to tell its type from its first bytes:
// slow on a large or remote folder, and reads of the user's libraries at moments only the
// dialog's timing decides. The type and icon come from the name alone instead.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::icon(info);
        return QFileIconProvider::icon(QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::type(info);
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

}  // namespace

QString CaseFreePatterns(const std::string& patterns) {
    QStringList wildcards;
    const QStringList list = QString::fromUtf8(patterns).split(u';', Qt::SkipEmptyParts);
    for (const QString& pattern : list) wildcards << CaseFreePattern(pattern.trimmed());
    return wildcards.join(u' ');
}

// The dialog hides the last bracketed part, so the user sees the description alone.
QString QtNameFilter(const std::string& description, const std::string& patterns) {
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(description),
                                         CaseFreePatterns(patterns));
}

OpenFileAnswer BackendChooseOpenFile(const OpenFileRequest& request) {
    NameOnlyIconProvider names;
    QFileDialog dialog(OwnerWidgetOf(request.owner), QString::fromUtf8(request.title));
    dialog.setIconProvider(&names);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a file that does not exist comes back too, unless the program asks.
    dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
    QStringList filters;
    for (const auto& [description, patterns] : request.filters) {
        filters << QtNameFilter(description, patterns);
    }
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
    dialog.setDirectory(QFile::decodeName(request.startFolder.c_str()));
    if (!request.proposedName.empty()) dialog.selectFile(QString::fromUtf8(request.proposedName));
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    const QStringList chosen = dialog.selectedFiles();
    if (!confirmed || chosen.isEmpty()) {
        return {std::nullopt, HostPath(dialog.directory().absolutePath())};
    }
    return {HostPath(chosen.first()), HostPath(QFileInfo(chosen.first()).absolutePath())};
}
