/*
 * Combines two embedded PNGs into one icon.
 */
#include "res/Resources.h"

#include <QIcon>
#include <QSize>

namespace quintor::res {

QIcon AppIcon() {
    QIcon icon;
    // The size hint lets Qt defer loading the file.
    icon.addFile(QString::fromLatin1(kIcon32Path), QSize(32, 32));
    icon.addFile(QString::fromLatin1(kIcon16Path), QSize(16, 16));
    return icon;
}

}  // namespace quintor::res
