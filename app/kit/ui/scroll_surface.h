#pragma once

namespace veskar::kit {

// A scroll area shows the surface it stands on: the page, a card, a pane or a dialog. Qt
// fills a scroll area's viewport and the widget it scrolls with the palette's window
// colour, which the theme makes the page colour: on any other surface that shows as a
// band of page colour. Once kept, the viewport and the content of every scroll area
// leave out a fill of the page colour when they are shown; a colour the code gives them
// of its own stays.
void keepScrollAreasSeeThrough();

} // namespace veskar::kit
