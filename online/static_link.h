#pragma once

#include <string>

#include "framework/dialog.h"

// An address that the desktop opens in its default browser.
class Hyperlink {
 public:
  Hyperlink() = default;
  explicit Hyperlink(std::string address) : address_(std::move(address)) {}
  const std::string& address() const { return address_; }
  void Set(std::string address) { address_ = std::move(address); }
  bool empty() const { return address_.empty(); }

  // Hands the address to the desktop (Platform::ShellOpen); true when the desktop took it. False when
  // the desktop could not open it, and, with nothing handed over, when it is empty or is not a web
  // address (http:// or https://): the addresses come from a downloaded notice file and from the text a
  // label shows, and neither may make a click open a local file or start a program.
  bool Open() const;

 private:
  std::string address_;
};

// True for an http:// or https:// address (the scheme in any letter case) with something after it.
bool IsWebAddress(std::string_view address);

// A static text control that behaves as a link: blue text, the hand cursor over it, and a click opens
// its address in the browser and turns it purple for the rest of its life; a click whose address cannot
// be opened beeps and leaves the colour as it was. Picture statics taken over
// keep their look and still open their link. The object stays where it was made: its dialog calls back
// into it for the rest of the dialog's life.
class StaticLink {
 public:
  static constexpr ColorRef kUnvisitedColor = Rgb(0, 0, 255);
  static constexpr ColorRef kVisitedColor = Rgb(128, 0, 128);
  // The ground behind the characters: the face colour of the dialogs the label was drawn for.
  static constexpr ColorRef kTextBackground = Rgb(236, 233, 216);

  explicit StaticLink(std::string link = {}) : link_(std::move(link)) {}
  StaticLink(const StaticLink&) = delete;
  StaticLink& operator=(const StaticLink&) = delete;

  // The address; it may be set before or after the control is taken over.
  void SetLink(std::string address) { link_.Set(std::move(address)); }
  const Hyperlink& link() const { return link_; }
  ColorRef color() const { return color_; }

  // Takes over static `id` of `dialog`, whose window must exist: from now on the static reports clicks
  // to this object, shows the hand and is drawn in the link colours. Taking the same control over again
  // (a new window of the dialog) only draws it anew; one dialog per object.
  void SubclassDlgItem(int id, Dialog& dialog);
  // Whether it has taken over a control of the window `dialog` has now.
  bool IsAttachedTo(const Dialog& dialog) const {
    return dialog_ == &dialog && window_serial_ == dialog.window_serial();
  }

 private:
  void OnClicked();
  void ApplyColors();

  Hyperlink link_;
  ColorRef color_ = kUnvisitedColor;
  Dialog* dialog_ = nullptr;
  int id_ = 0;
  int window_serial_ = 0;
};
