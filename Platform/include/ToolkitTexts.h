// The toolkit's own texts (the standard buttons of message boxes, the file and colour dialogs) in
// Japanese, the language of the program, whatever the machine's locale.
#pragma once

#include "WinDef.h"

// Loads the toolkit's Japanese translation into the running application and makes Japanese the
// language of what the toolkit writes from the locale (type names of files, sizes); once per
// toolkit start.
// AfxWinMain calls it; programs that start the toolkit themselves (tests, screenshots) call it after
// doing so. FALSE when the toolkit is not running or its translation is not installed.
BOOL LoadToolkitTranslations();
