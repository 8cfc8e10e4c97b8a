// Identifiers of the controls of the installer's dialogue templates
// (dialogs.rc; the code reaches the templates by their names in
// stub/dialog_templates.h), shared by the resource script and the code.
// Plain macros so the resource compiler reads them too.
#pragma once

#define CRX_ID_CONTINUE 1001   /* default button: continue, accept */
#define CRX_ID_ABORT 1003      /* abort, reject */
#define CRX_ID_TEXT 1005       /* licence or read-me text */
#define CRX_ID_BAR_FRAME 1007  /* where the progress bar goes */
#define CRX_ID_TOP_TEXT 1009   /* instructions above */
#define CRX_ID_STATUS 1011     /* progress status line */
#define CRX_ID_BROWSE 1013
#define CRX_ID_DIRECTORY 1015
#define CRX_ID_LANGUAGES 1017
