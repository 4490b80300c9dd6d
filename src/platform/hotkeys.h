#pragma once
// Function keys that reach the program whichever of its windows is active, modal ones included.
// Registrations are numbered for the whole process from 33001 in call order; a refused one
// (the key is already held) still uses up its number and returns 0. One sink for all keys:
// the one given with the latest registration.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class HotkeyLayer : public QObject {
 public:
  using Sink = std::function<void(int id)>;

  // Installs itself as an application-wide key filter.
  HotkeyLayer();
  ~HotkeyLayer() override;

  // `key` is a Qt::Key; `modifiers` must be 0 (bare keys) for the key to be delivered.
  int registerHotkey(QWidget* window, Sink sink, int modifiers, int key);
  void unregisterHotkey(QWidget* window, int id);

  // The id under which `key` is registered now, 0 when it is not.
  int idOfKey(int key) const;
  // Hands a press to the sink as a registered key would; false when the key is not registered.
  bool press(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Registration {
    QPointer<QWidget> window;
    int key;
    int id;
  };
  int next_ = 33001;
  std::vector<Registration> registrations_;
  Sink sink_;
};
