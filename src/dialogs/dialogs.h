#pragma once

// The common dialog boxes and the dialog framework in one include.
#include "dialogs/create_mode.h"
#include "dialogs/dialog_functions.h"
#include "dialogs/gui_dialog.h"
#include "dialogs/gui_handles.h"
#include "dialogs/inputdlg_morvela.h"
#include "dialogs/list_dialog_result.h"
#include "dialogs/listdlg.h"
#include "dialogs/listdlg_morvela2.h"
#include "dialogs/listfonts_morvela.h"
#include "dialogs/message_dialogs.h"
#include "dialogs/msgbox_morvela.h"
#include "dialogs/preference_store.h"
#include "dialogs/questdlg_morvela.h"
#include "dialogs/text_list.h"
#include "dialogs/uigetpref.h"
