#pragma once

#include <QString>

namespace prunko {

// The files the program keeps writing, for its reports of failed writes.
enum class WrittenFile { kPool, kConfig, kSendHistory, kDownload };

// Reports the outcome of a write of `kind` to `path`. The first failure of a
// kind is logged, with what stays as it was; later ones are not, until a
// write of that kind succeeds again, which is logged too. A full disk thus
// gives two lines per kind, not one per attempt. Any thread.
void NoteWrite(WrittenFile kind, bool written, const QString& path);

}  // namespace prunko
