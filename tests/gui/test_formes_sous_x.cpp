// test_formes_sous_x.cpp — the form helpers that need a display, in process: the display
// FLTK already has is kept, and the drawing shortcuts' pixels.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "formspp.h"

namespace {

// The colour of pixel x, y of an RGB image, as 0xRRGGBB.
unsigned pixel(Fl_RGB_Image* image, int x, int y)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(image->data()[0]) + (y * image->w() + x) * image->d();
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

// draws into a white 60 x 80 surface and gives the image.
template <class Dessin>
Fl_RGB_Image* dessiner(Dessin dessin)
{
    Fl_Image_Surface surface(60, 80);
    surface.set_current();
    fl_color(FL_WHITE);
    fl_rectf(0, 0, 60, 80);
    dessin();
    Fl_RGB_Image* image = surface.image();
    Fl_Display_Device::display_device()->set_current();
    return image;
}

const unsigned blanc = 0xFFFFFF, noir = 0x000000, rouge = 0xFF0000;

} // namespace

// A window shown by the program opens FLTK's own connection first: asking for the display
// afterwards must keep it, or that window would no longer get its events.
TEST(AffichageSousX, LaConnexionDeFltkEstGardee)
{
    Fl_Window fenetre(120, 80, "deja ouverte");
    fenetre.show();
    Fl::check();
    Display* avant = fl_display;
    ASSERT_NE(nullptr, avant);
    EXPECT_TRUE(affichage_disponible());
    EXPECT_EQ(avant, fl_display);
    fenetre.hide();
}

// The circle is inscribed in the square box x, y, d, d: x, y is a corner, not the centre.
TEST(DessinSousX, CercleDansSaBoite)
{
    Fl_RGB_Image* image = dessiner([] { fl_circf(10, 20, 30, FL_RED); });
    EXPECT_EQ(rouge, pixel(image, 25, 35));
    EXPECT_EQ(blanc, pixel(image, 10, 20));
    EXPECT_EQ(blanc, pixel(image, 8, 35));
    EXPECT_EQ(blanc, pixel(image, 25, 52));
    delete image;
}

TEST(DessinSousX, RectangleEncadreEtCouleurLaissee)
{
    Fl_RGB_Image* image = dessiner([] {
        fl_rectbound(5, 5, 20, 10, FL_RED);
        EXPECT_EQ(FL_BLACK, fl_color());
    });
    EXPECT_EQ(noir, pixel(image, 5, 5));
    EXPECT_EQ(noir, pixel(image, 24, 14));
    EXPECT_EQ(rouge, pixel(image, 15, 10));
    EXPECT_EQ(blanc, pixel(image, 30, 10));
    delete image;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
