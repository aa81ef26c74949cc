#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/gui_handles.h"
#include "platform/graphics/object_api.h"

// The base of the program's tool, property, option and settings dialogs: one window per dialog
// kind, built by the layout hook and reused while it lives; an opening call that applies the
// opener's property pairs, runs the opening hook and shows the window; control callbacks bound to
// member functions; the `handles` record kept with the window; the window's place kept in a
// `POS*` field of `valoresPorDefecto`.
//
//   class ProxyDialog : public dialogs::GuiDialog {
//    public:
//     ProxyDialog() : GuiDialog("proxy_export") {
//       onCallback("checkbox1", &ProxyDialog::checkbox1_Callback);
//       onCallback("pushbutton1", &ProxyDialog::pushbutton1_Callback);
//       keepPlaceIn("POSProxy");
//     }
//    protected:
//     void layoutFcn() override {
//       newWindow({{"Units", "normalized"}, {"Name", "proxy"}, {"Position", ...}});
//       control("checkbox1", {{"Style", "checkbox"}, {"Position", ...}});
//       control("pushbutton1", {{"String", "OK"}, {"Position", ...}});
//     }
//     void openingFcn(hg::Handle hObject, dialogs::GuiHandles& handles,
//                     const hg::PropList& args) override { ... }
//     void checkbox1_Callback(hg::Handle hObject, dialogs::GuiHandles& handles) { ... }
//     void pushbutton1_Callback(hg::Handle, dialogs::GuiHandles&) { closeKeepingPlace(); }
//   };
//   ProxyDialog& proxyDialog() { static ProxyDialog d; return d; }
//   ...
//   hg::uiwait(proxyDialog().openAtStoredPlace({{"units", "normalized"}}));
//
// The dialog's name is a program function: callback texts of the form
// "<name>('<local>',gcbo,[],guidata(gcbo))", which the controls get and saved windows and menus
// carry, run the local function registered under <local>. Any other call of the name by text is
// an opening call with the property pairs it holds. Create a dialog object before any such text
// can run (a subsystem's function registration is the place).
namespace calvian::dialogs {

class GuiDialog {
 public:
  // A local function: the object whose event it handles (the control, or the window) and the
  // window's `handles` record (empty while the window is being built).
  using Local = std::function<void(hg::Handle hObject, GuiHandles& handles)>;

  explicit GuiDialog(std::string name);
  virtual ~GuiDialog();
  GuiDialog(const GuiDialog&) = delete;
  GuiDialog& operator=(const GuiDialog&) = delete;

  const std::string& name() const { return name_; }
  // Every dialog object alive, in the order they were made: the windows of this kind the program
  // defines. Whether one is waited on as a dialog (it has a default button) or is a tool window.
  static std::vector<const GuiDialog*> everyDialog();
  bool opensAsDialog() const { return !defaultButton_.empty(); }

  // Opening call: builds the window or reuses the live one, applies the pairs to it in order (the
  // first pair the window rejects, such as a dialog option that only the opening hook reads,
  // ends the applying silently), runs the opening hook with all the pairs, shows the window
  // unless a pair "visible", "off" hides it, runs the output hook; returns the window (possibly
  // deleted by the hooks).
  hg::Handle open(const hg::PropList& pairs = {});
  // The same, with the pair "position" and the stored place first when the dialog keeps one.
  hg::Handle openAtStoredPlace(const hg::PropList& pairs = {});
  // Opening call that then waits, the event loop running, until the window is deleted or
  // resumed.
  hg::Handle openAndWait(const hg::PropList& pairs = {});

  // Callback call: runs a local function for an object, with the record of its window. Throws
  // Error for a name that is no local function of the dialog.
  void call(std::string_view localFunction, hg::Handle hObject);
  bool hasLocal(std::string_view localFunction) const;

  // The layout function: with the policy "reuse" (any case) the live window when there is one;
  // otherwise builds a new window.
  hg::Handle layout(std::string_view policy);
  // The window built last while it lives, else kRoot.
  hg::Handle window() const;

  // "<name>('<local>',gcbo,[],guidata(gcbo))".
  std::string callbackText(std::string_view localFunction) const;

  // The POS* field of `valoresPorDefecto` in which the dialog keeps its place.
  void keepPlaceIn(std::string posField) { placeField_ = std::move(posField); }
  const std::string& placeField() const { return placeField_; }
  // {"position", stored place} when the field is set and stored; else nothing.
  hg::PropList storedPlace() const;
  // Stores the window's Position, in normalized units, into the field.
  void storePlace();
  // A dialog the program waits on: it opens as every dialog does (dialogs::showDialog), Return
  // pressing the button of this tag; one opened at its remembered place opens there, unless that
  // place is still the one the program ships (dialogs::isShippedPlace).
  void answersWith(std::string defaultButtonTag) { defaultButton_ = std::move(defaultButtonTag); }
  // What the accepting and cancelling buttons do: store the place, then delete the window. The
  // close box deletes the window without storing it.
  void closeKeepingPlace();

 protected:
  // Registers local functions: <tag>_Callback, <tag>_CreateFcn, or any name.
  template <class D>
  void onCallback(const std::string& tag, void (D::*fn)(hg::Handle, GuiHandles&)) {
    addLocal(tag + "_Callback", bind(fn));
  }
  template <class D>
  void onCreate(const std::string& tag, void (D::*fn)(hg::Handle, GuiHandles&)) {
    addLocal(tag + "_CreateFcn", bind(fn));
  }
  template <class D>
  void onLocal(const std::string& localName, void (D::*fn)(hg::Handle, GuiHandles&)) {
    addLocal(localName, bind(fn));
  }
  void addLocal(std::string localName, Local fn);

  // Hooks. The layout hook builds the window with newWindow() and its objects with control()
  // and axes(). The opening hook gets the window, its record (already holding `output`, the
  // window, and stored) and the opener's pairs; a hook that changes the record stores it. The
  // output hook runs last, also when the opening hook deleted the window.
  virtual void layoutFcn() = 0;
  // Runs before a new window is built: what a dialog kept of its last window (the object it
  // edits, its sample) is forgotten without touching the objects. That window was closed, and
  // its DeleteFcn has run, or it went with the objects of a program that ended.
  virtual void windowGone() {}
  virtual void openingFcn(hg::Handle hObject, GuiHandles& handles, const hg::PropList& args);
  virtual void outputFcn(hg::Handle hObject, GuiHandles& handles);
  // Whether a local function may run now: every callback of the dialog's window passes here
  // first. A dialog that refuses one may close its window before it answers.
  virtual bool acceptsCall(std::string_view /*localFunction*/) { return true; }

  // The dialog window: tag "figure1", the classic grey, no menu bar, no number title, handle
  // visible to callbacks only, then the given pairs.
  hg::Handle newWindow(const hg::PropList& props);
  // A control of the window: units normalized, the tag, then the given pairs. It gets the
  // callback text of <tag>_Callback and <tag>_CreateFcn when they are registered; the CreateFcn
  // runs at once, with an empty record.
  hg::Handle control(const std::string& tag, const hg::PropList& props);
  hg::Handle axes(const std::string& tag, const hg::PropList& props);
  // Puts the listed controls first among the window's children, in reverse list order; a tag
  // that names no child prints "problemas en <name> con <tag>".
  void orderControls(const std::vector<std::string>& listado);

 private:
  template <class D>
  Local bind(void (D::*fn)(hg::Handle, GuiHandles&)) {
    D* self = static_cast<D*>(this);
    return [self, fn](hg::Handle h, GuiHandles& handles) { (self->*fn)(h, handles); };
  }
  bool isMine(hg::Handle h) const;
  void dispatch(const std::vector<val::Value>& args, const hg::CallContext& ctx);

  std::string name_;
  hg::Handle hsingleton_ = hg::kRoot;
  hg::Handle building_ = hg::kRoot;
  std::map<std::string, Local, std::less<>> locals_;
  std::string defaultButton_;
  std::string placeField_;
};

// The CreateFcn habits of the dialogs. Edit fields, pop-up menus and list boxes take the root's
// default control background (the program does not run on a PC, where they were white); sliders
// take [0.9 0.9 0.9].
void editFieldBackground(hg::Handle hObject);
void sliderBackground(hg::Handle hObject);

}  // namespace calvian::dialogs
