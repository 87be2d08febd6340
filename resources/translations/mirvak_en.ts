<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English texts of the interface. The source texts are the program's keys (context MIRVAK);
     keys written in English need no entry: a missing translation shows the key itself. -->
<TS version="2.1" language="en" sourcelanguage="zh_TW">
<context>
    <name>MIRVAK</name>
    <message>
        <source>無法建立資料夾「%@」。</source>
        <translation>The folder “%@” couldn’t be created.</translation>
    </message>
    <message>
        <source>關於 MIRVAK.qx</source>
        <translation>About MIRVAK.qx</translation>
    </message>
    <message>
        <source>關於 %@</source>
        <translation>About %@</translation>
    </message>
    <message>
        <source>版本 %@</source>
        <translation>Version %@</translation>
    </message>
    <message>
        <source>基於 Brisklet · TINVA.qx 配方資源</source>
        <translation>Based on Brisklet · TINVA.qx recipe resources</translation>
    </message>
    <message>
        <source>重新開啟時，自動返回上次瀏覽的相片。</source>
        <translation>When reopened, MIRVAK.qx returns to the photos you last viewed.</translation>
    </message>
    <message>
        <source>檔案</source>
        <translation>File</translation>
    </message>
    <message>
        <source>編輯</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>顯示方式</source>
        <translation>View</translation>
    </message>
    <message>
        <source>視窗</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>輔助說明</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>設定⋯</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>結束 MIRVAK.qx</source>
        <translation>Quit MIRVAK.qx</translation>
    </message>
    <message>
        <source>開啟相片或資料夾⋯</source>
        <translation>Open Photo or Folder…</translation>
    </message>
    <message>
        <source>最近開啟</source>
        <translation>Open Recent</translation>
    </message>
    <message>
        <source>清除選單</source>
        <translation>Clear Menu</translation>
    </message>
    <message>
        <source>開啟相機⋯</source>
        <translation>Open Camera…</translation>
    </message>
    <message>
        <source>新增視窗</source>
        <translation>New Window</translation>
    </message>
    <message>
        <source>複製視窗</source>
        <translation>Duplicate Window</translation>
    </message>
    <message>
        <source>關閉視窗</source>
        <translation>Close Window</translation>
    </message>
    <message>
        <source>關閉全部</source>
        <translation>Close All</translation>
    </message>
    <message>
        <source>在檔案管理員中顯示</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>儲存副本⋯</source>
        <translation>Save a Copy…</translation>
    </message>
    <message>
        <source>複製</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>符合視窗</source>
        <translation>Zoom to Fit</translation>
    </message>
    <message>
        <source>填滿視窗</source>
        <translation>Zoom to Fill</translation>
    </message>
    <message>
        <source>實際大小</source>
        <translation>Actual Size</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>設定縮放比例⋯</source>
        <translation>Set Zoom Level…</translation>
    </message>
    <message>
        <source>保持縮放比例</source>
        <translation>Keep Zoom Level</translation>
    </message>
    <message>
        <source>切換全螢幕</source>
        <translation>Toggle Full Screen</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>相片</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>前往</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>上一張</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>向後跳轉</source>
        <translation>Jump Back</translation>
    </message>
    <message>
        <source>下一張</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>向前跳轉</source>
        <translation>Jump Forward</translation>
    </message>
    <message>
        <source>第一張</source>
        <translation>First</translation>
    </message>
    <message>
        <source>最後一張</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>隨機相片</source>
        <translation>Random Photo</translation>
    </message>
    <message>
        <source>選擇相片或資料夾。</source>
        <translation>Choose a photo or folder.</translation>
    </message>
    <message>
        <source>正在重新整理資料夾⋯</source>
        <translation>Refreshing Folder…</translation>
    </message>
    <message>
        <source>資料夾內沒有可讀取的相片</source>
        <translation>No Readable Photos in This Folder</translation>
    </message>
    <message>
        <source>請選擇包含相片的資料夾（不包含子資料夾）。</source>
        <translation>Choose a folder that contains photos (subfolders aren’t included).</translation>
    </message>
    <message>
        <source>正在載入相片⋯</source>
        <translation>Loading Photo…</translation>
    </message>
    <message>
        <source>無法開啟相片</source>
        <translation>Couldn’t Open the Photo</translation>
    </message>
    <message>
        <source>讀取失敗：%@</source>
        <translation>Couldn’t read the recipe: %@</translation>
    </message>
    <message>
        <source>此版本僅從 JPEG 讀取配方；其他格式仍可瀏覽。</source>
        <translation>This version reads recipes from JPEG files only; other formats can still be viewed.</translation>
    </message>
    <message>
        <source>相片未包含可支援的 OM SYSTEM／Olympus 配方資料，或輸出時已移除 MakerNote。</source>
        <translation>The photo has no supported OM SYSTEM / Olympus recipe data, or its MakerNote was removed on export.</translation>
    </message>
    <message>
        <source>配方資料不完整或格式尚未支援，無法可靠解析。</source>
        <translation>The recipe data is incomplete or in a format not yet supported, so it can’t be read reliably.</translation>
    </message>
    <message>
        <source>此版本支援 30 MB 以內的 JPEG 配方讀取。相片仍可正常瀏覽。</source>
        <translation>This version reads recipes from JPEG files of up to 30 MB. The photo can still be viewed.</translation>
    </message>
    <message>
        <source>白平衡資料不足，未能比較</source>
        <translation>Not enough white balance data to compare</translation>
    </message>
    <message>
        <source>白平衡設定相同</source>
        <translation>Same white balance setting</translation>
    </message>
    <message>
        <source>白平衡設定不同</source>
        <translation>Different white balance setting</translation>
    </message>
    <message>
        <source>更新失敗，正在使用上次儲存的公開配方。</source>
        <translation>The update failed; showing the public recipes saved last time.</translation>
    </message>
    <message>
        <source>未能載入公開配方，請重試。</source>
        <translation>Couldn’t load the public recipes. Please try again.</translation>
    </message>
    <message>
        <source>色彩 %d</source>
        <translation>Color %d</translation>
    </message>
    <message>
        <source>高光</source>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>陰影</source>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>中間調</source>
        <translation>Midtones</translation>
    </message>
    <message>
        <source>暗角</source>
        <translation>Shading</translation>
    </message>
    <message>
        <source>銳利度</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>對比度</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>TINVA，%@</source>
        <translation>TINVA, %@</translation>
    </message>
    <message>
        <source>正在檢查器材資料更新⋯</source>
        <translation>Checking for equipment data updates…</translation>
    </message>
    <message>
        <source>黃色</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>橙紅色</source>
        <translation>Orange Red</translation>
    </message>
    <message>
        <source>紅色</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>洋紅</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>藍色</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>藍青色</source>
        <translation>Azure</translation>
    </message>
    <message>
        <source>青色</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>青綠色</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>綠色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>黃綠色</source>
        <translation>Yellow Green</translation>
    </message>
    <message>
        <source>關</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>弱</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>強</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>無</source>
        <translation>None</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>棕褐色</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>未提供</source>
        <translation>Not Provided</translation>
    </message>
    <message>
        <source>白平衡</source>
        <translation>White Balance</translation>
    </message>
    <message>
        <source>白平衡模式（原始值）</source>
        <translation>White Balance Mode (raw)</translation>
    </message>
    <message>
        <source>色溫（原始值）</source>
        <translation>Color Temperature (raw)</translation>
    </message>
    <message>
        <source>白平衡偏移（原始值）</source>
        <translation>White Balance Shift (raw)</translation>
    </message>
    <message>
        <source>影調曲線</source>
        <translation>Tone Curve</translation>
    </message>
    <message>
        <source>亮部 · 中間調 · 暗部</source>
        <translation>Highlights · Midtones · Shadows</translation>
    </message>
    <message>
        <source>暗部</source>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>亮部</source>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>基本設定</source>
        <translation>Basics</translation>
    </message>
    <message>
        <source>相機設定</source>
        <translation>Camera Settings</translation>
    </message>
    <message>
        <source>銳度</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>白平衡 · 原始資料</source>
        <translation>White Balance · Raw Data</translation>
    </message>
    <message>
        <source>色彩配置</source>
        <translation>Color Settings</translation>
    </message>
    <message>
        <source>黑白配置</source>
        <translation>Monochrome Settings</translation>
    </message>
    <message>
        <source>相機原始設定</source>
        <translation>Original camera settings</translation>
    </message>
    <message>
        <source>無濾鏡</source>
        <translation>No Filter</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>濾鏡強度（0–3）</source>
        <translation>Filter Strength (0–3)</translation>
    </message>
    <message>
        <source>膠片顆粒</source>
        <translation>Film Grain</translation>
    </message>
    <message>
        <source>調色</source>
        <translation>Toning</translation>
    </message>
    <message>
        <source>色輪</source>
        <translation>Wheel</translation>
    </message>
    <message>
        <source>展開波形</source>
        <translation>Wave</translation>
    </message>
    <message>
        <source>12 色區數值</source>
        <translation>Values of the 12 Colors</translation>
    </message>
    <message>
        <source>正在讀取相機內容⋯ %d%%</source>
        <translation>Reading camera contents… %d%%</translation>
    </message>
    <message>
        <source>%d 張相片</source>
        <translation>%d photos</translation>
    </message>
    <message>
        <source>拍攝日期</source>
        <translation>Date Taken</translation>
    </message>
    <message>
        <source>數位化日期</source>
        <translation>Date Digitized</translation>
    </message>
    <message>
        <source>影像日期</source>
        <translation>Image Date</translation>
    </message>
    <message>
        <source>修改日期</source>
        <translation>Date Modified</translation>
    </message>
    <message>
        <source>配方比對</source>
        <translation>Recipe Match</translation>
    </message>
    <message>
        <source>正在載入公開配方⋯</source>
        <translation>Loading public recipes…</translation>
    </message>
    <message>
        <source>公開配方尚未載入</source>
        <translation>Public recipes not loaded yet</translation>
    </message>
    <message>
        <source>配方參數不完整，未能可靠比對。</source>
        <translation>The recipe settings are incomplete and can’t be compared reliably.</translation>
    </message>
    <message>
        <source>未找到相符配方</source>
        <translation>No Matching Recipe</translation>
    </message>
    <message>
        <source>目前公開目錄內沒有相同設定。 </source>
        <translation>The public catalog has no recipe with the same settings.</translation>
    </message>
    <message>
        <source>%@  ·  第 %d 版</source>
        <translation>%@  ·  Version %d</translation>
    </message>
    <message>
        <source>查看完整配方</source>
        <translation>View Full Recipe</translation>
    </message>
    <message>
        <source>切換相符配方</source>
        <translation>Switch Matching Recipe</translation>
    </message>
    <message>
        <source>其他相符配方  ·  %d</source>
        <translation>Other Matching Recipes  ·  %d</translation>
    </message>
    <message>
        <source>比對方式</source>
        <translation>How Matching Works</translation>
    </message>
    <message>
        <source>按色彩／黑白及影調參數比對，不包含白平衡；相同設定未必代表同一配方來源。</source>
        <translation>Compared by the color or monochrome and tone settings, without white balance; the same settings don’t necessarily mean the same recipe source.</translation>
    </message>
    <message>
        <source>更新公開配方目錄</source>
        <translation>Update Public Recipe Catalog</translation>
    </message>
    <message>
        <source>正在載入縮圖</source>
        <translation>Loading thumbnail</translation>
    </message>
    <message>
        <source>無法產生縮圖，請點擊開啟原圖。</source>
        <translation>Can’t create a thumbnail. Click to open the original.</translation>
    </message>
    <message>
        <source>開啟 %@</source>
        <translation>Open %@</translation>
    </message>
    <message>
        <source>縮圖：%@</source>
        <translation>Thumbnail: %@</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>請在系統設定的「隱私權與安全性」中允許 MIRVAK.qx 使用定位服務。</source>
        <translation>Allow MIRVAK.qx to use location services in your system’s privacy settings.</translation>
    </message>
    <message>
        <source>無法取得目前位置，請檢查定位服務後重試。</source>
        <translation>Couldn’t get your current location. Check location services and try again.</translation>
    </message>
    <message>
        <source>設定拍攝位置</source>
        <translation>Set Photo Location</translation>
    </message>
    <message>
        <source>拖動地圖，將十字標記移至拍攝地點。</source>
        <translation>Drag the map to move the crosshair onto the place where the photo was taken.</translation>
    </message>
    <message>
        <source>從照片讀取</source>
        <translation>From Photo</translation>
    </message>
    <message>
        <source>目前位置</source>
        <translation>Current Location</translation>
    </message>
    <message>
        <source>GPS 座標將寫入原始 JPEG。部分相片程式可按座標顯示地名；不會寫入地名文字。</source>
        <translation>The GPS coordinates are written into the original JPEG. Some photo apps can show a place name from them; no place name text is written.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>寫入位置</source>
        <translation>Write Location</translation>
    </message>
    <message>
        <source>緯度 %.6f　經度 %.6f</source>
        <translation>Latitude %.6f　Longitude %.6f</translation>
    </message>
    <message>
        <source>請拖動地圖選擇位置</source>
        <translation>Drag the map to choose a location</translation>
    </message>
    <message>
        <source>無法讀取所選照片，請檢查網絡連線後重試。</source>
        <translation>Couldn’t read the selected photo. Check your network connection and try again.</translation>
    </message>
    <message>
        <source>無法讀取所選照片，請重試。</source>
        <translation>Couldn’t read the selected photo. Please try again.</translation>
    </message>
    <message>
        <source>所選照片沒有可讀取的 GPS 資料。請選擇其他照片，並確認選取時允許分享位置。</source>
        <translation>The selected photo has no readable GPS data. Choose another photo, and make sure its location is shared when you pick it.</translation>
    </message>
    <message>
        <source>無法取得目前位置</source>
        <translation>Couldn’t Get Current Location</translation>
    </message>
    <message>
        <source>無法讀取照片位置</source>
        <translation>Couldn’t Read Photo Location</translation>
    </message>
    <message>
        <source>無法儲存位置</source>
        <translation>Couldn’t Save Location</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>曝光設定</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>光圈</source>
        <translation>Aperture</translation>
    </message>
    <message>
        <source>快門</source>
        <translation>Shutter</translation>
    </message>
    <message>
        <source>焦距</source>
        <translation>Focal Length</translation>
    </message>
    <message>
        <source>相片資訊</source>
        <translation>Photo Info</translation>
    </message>
    <message>
        <source>拍攝時間</source>
        <translation>Captured</translation>
    </message>
    <message>
        <source>像素尺寸</source>
        <translation>Pixel Size</translation>
    </message>
    <message>
        <source>曝光補償</source>
        <translation>Exposure Compensation</translation>
    </message>
    <message>
        <source>相片未提供其他 EXIF 資料。 </source>
        <translation>The photo provides no other EXIF data. </translation>
    </message>
    <message>
        <source>拍攝器材</source>
        <translation>Equipment</translation>
    </message>
    <message>
        <source>色彩配方</source>
        <translation>Color Recipe</translation>
    </message>
    <message>
        <source>正在讀取相片⋯</source>
        <translation>Reading Photo…</translation>
    </message>
    <message>
        <source>開啟 OM SYSTEM／Olympus 原始 JPEG，即可查看色彩與影調設定。</source>
        <translation>Open an original OM SYSTEM／Olympus JPEG to see its color and tone settings.</translation>
    </message>
    <message>
        <source>此版本支援本機相片配方讀取。</source>
        <translation>This version reads recipes from local photos.</translation>
    </message>
    <message>
        <source>正在讀取配方⋯</source>
        <translation>Reading Recipe…</translation>
    </message>
    <message>
        <source>無法讀取配方資料</source>
        <translation>Can’t Read Recipe Data</translation>
    </message>
    <message>
        <source>相片未提供拍攝器材資料。</source>
        <translation>The photo doesn’t provide equipment data.</translation>
    </message>
    <message>
        <source>曲線為數值示意，並非相機實際輸出。</source>
        <translation>The curves illustrate the values; they aren’t the camera’s actual output.</translation>
    </message>
    <message>
        <source>給日常，
多一點色彩。</source>
        <translation>A little more color,
for every day.</translation>
    </message>
    <message>
        <source>看見照片，也看見當時的配方。</source>
        <translation>See the photo, and the recipe it was taken with.</translation>
    </message>
    <message>
        <source>開啟相片或資料夾</source>
        <translation>Open Photo or Folder</translation>
    </message>
    <message>
        <source>或將資料夾拖到這裡  ·  Ctrl+O</source>
        <translation>Or drag a folder here  ·  Ctrl+O</translation>
    </message>
    <message>
        <source>OM SYSTEM / Olympus · JPEG 配方讀取</source>
        <translation>OM SYSTEM / Olympus · JPEG Recipe Reading</translation>
    </message>
    <message>
        <source>網格</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>List</translation>
    </message>
    <message>
        <source>圖庫</source>
        <translation>Gallery</translation>
    </message>
    <message>
        <source>排序依據與方向</source>
        <translation>Sort By and Order</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>顯示 RAW</source>
        <translation>Show RAW</translation>
    </message>
    <message>
        <source>顯示或隱藏 RAW 相片</source>
        <translation>Show or Hide RAW Photos</translation>
    </message>
    <message>
        <source>開啟相片或資料夾（Ctrl+O）</source>
        <translation>Open Photo or Folder (Ctrl+O)</translation>
    </message>
    <message>
        <source>開啟</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>在檔案管理員中顯示相片</source>
        <translation>Show Photo in File Manager</translation>
    </message>
    <message>
        <source>上一張（←）</source>
        <translation>Previous (←)</translation>
    </message>
    <message>
        <source>下一張（→）</source>
        <translation>Next (→)</translation>
    </message>
    <message>
        <source>排序依據</source>
        <translation>Sort By</translation>
    </message>
    <message>
        <source>檔案名稱</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>排序方向</source>
        <translation>Sort Order</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>Ascending</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>Descending</translation>
    </message>
    <message>
        <source>相片與配方</source>
        <translation>Photos and Recipes</translation>
    </message>
    <message>
        <source>隱藏配方資料</source>
        <translation>Hide Recipe Details</translation>
    </message>
    <message>
        <source>顯示配方資料</source>
        <translation>Show Recipe Details</translation>
    </message>
    <message>
        <source>調整資料欄寬度</source>
        <translation>Resize Details Column</translation>
    </message>
    <message>
        <source>相機</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>鏡頭</source>
        <translation>Lens</translation>
    </message>
    <message>
        <source>相片未提供</source>
        <translation>Not provided by the photo</translation>
    </message>
    <message>
        <source>器材資料</source>
        <translation>Equipment Info</translation>
    </message>
    <message>
        <source>拍攝位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>新增位置</source>
        <translation>Add Location</translation>
    </message>
    <message>
        <source>相片未提供 GPS 位置。</source>
        <translation>The photo has no GPS location.</translation>
    </message>
    <message>
        <source>目前僅支援為本機 JPEG 新增位置。 </source>
        <translation>Locations can only be added to local JPEG files for now. </translation>
    </message>
    <message>
        <source>拍攝位置地圖</source>
        <translation>Map of the photo’s location</translation>
    </message>
    <message>
        <source>在地圖中查看</source>
        <translation>View in Map</translation>
    </message>
    <message>
        <source>請選擇可寫入的本機 JPEG 檔案。</source>
        <translation>Choose a local JPEG file that can be written.</translation>
    </message>
    <message>
        <source>無法寫入位置資料。</source>
        <translation>The location data couldn’t be written.</translation>
    </message>
    <message>
        <source>位置或配方資料驗證失敗，原始檔案未更改。</source>
        <translation>The location or recipe data failed verification. The original file wasn’t changed.</translation>
    </message>
    <message>
        <source>相片在儲存期間已被更改，請重新開啟後再試。</source>
        <translation>The photo was changed while it was being saved. Open it again and try again.</translation>
    </message>
</context>
</TS>
